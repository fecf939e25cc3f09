#include "mac.h"

#include <cstdio>

namespace selvar {

void format_mac(const unsigned char *octets, char (&text)[kMacTextSize]) {
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", octets[0], octets[1],
                  octets[2], octets[3], octets[4], octets[5]);
}

namespace {

int hex_value(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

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
