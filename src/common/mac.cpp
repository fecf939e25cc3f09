#include "mac.h"

#include "text.h"

namespace selvar {

// What "%02x:%02x:%02x:%02x:%02x:%02x" writes, without a printf call.
void format_mac(const unsigned char *octets, char (&text)[kMacTextSize]) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 6; ++i) {
        text[3 * i] = kDigits[octets[i] >> 4];
        text[3 * i + 1] = kDigits[octets[i] & 0x0f];
        text[3 * i + 2] = i < 5 ? ':' : '\0';
    }
}

bool parse_mac(const char *text, unsigned char (&octets)[6]) {
    for (int i = 0; i < 6; ++i) {
        const char *pair = text + 3 * i;
        const int high = hex_value(pair[0]);
        const int low = high < 0 ? -1 : hex_value(pair[1]);
        if (low < 0) return false;
        const char separator = pair[2];
        if (separator != (i < 5 ? ':' : '\0')) return false;
        octets[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

}  // namespace selvar
