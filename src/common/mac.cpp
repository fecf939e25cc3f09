// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "mac.h"

#include "mac_text.h"

#include <cstddef>

namespace selvar {

// What "%02x:%02x:%02x:%02x:%02x:%02x" writes, without a printf call.
void format_mac(const unsigned char *octets, char (&text)[kMacTextSize]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < 6; ++i) {
        text[3 * i] = kDigits[octets[i] >> 4];
        text[3 * i + 1] = kDigits[octets[i] & 0x0f];
        text[3 * i + 2] = i < 5 ? ':' : '\0';
    }
}

bool parse_mac(const char *text, unsigned char (&octets)[6]) { return selvar_parse_mac_text(text, octets) != 0; }

}  // namespace selvar
