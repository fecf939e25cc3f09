/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* MAC text, "aa:bb:cc:dd:ee:ff": six pairs of hex digits of either case
 * joined by colons, nothing before or after. The rule in one place for the
 * library and its tools; plain C, so that both can take it. */
#ifndef SELVAR_MAC_TEXT_H
#define SELVAR_MAC_TEXT_H

/* 0 to 15 for a hex digit of either case, -1 for any other character. */
static inline int selvar_hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

/* 1 and the six octets when `text` is MAC text; 0 for any other text, with
 * `octets` unspecified. */
static inline int selvar_parse_mac_text(const char *text, unsigned char octets[6]) {
    for (int i = 0; i < 6; ++i) {
        const char *pair = text + 3 * i;
        const int high = selvar_hex_value(pair[0]);
        const int low = high < 0 ? -1 : selvar_hex_value(pair[1]);
        if (low < 0) return 0;
        if (pair[2] != (i < 5 ? ':' : '\0')) return 0;
        octets[i] = (unsigned char)(high * 16 + low);
    }
    return 1;
}

#endif
