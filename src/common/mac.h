// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// MAC text, "aa:bb:cc:dd:ee:ff", and the six octets it stands for.
#pragma once

namespace selvar {

constexpr int kMacTextSize = 18;  // 17 characters and the terminator

// Writes the octets in small letters with leading zeros.
void format_mac(const unsigned char *octets, char (&text)[kMacTextSize]);

// Parses exactly six two-digit hex pairs (either case) joined by colons;
// false for anything else, with `octets` unspecified.
bool parse_mac(const char *text, unsigned char (&octets)[6]);

}  // namespace selvar
