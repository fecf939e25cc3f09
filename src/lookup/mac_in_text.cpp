// The rule, for what cJSON_Parse accepts and decodes:
// - A string written without escapes is its raw bytes between quotes, so a
//   "mac" equal to the MAC appears as the MAC between quotes.
// - Only a string with a backslash can decode to something else; the text's
//   strings are found as cJSON's lexer finds them (a backslash skips the
//   next byte), and each one that has an escape is decoded and compared.
// - cJSON ends a string at an escaped NUL (and at a \u escape whose digits
//   are not all hex, which it reads as 0), so the decoded text compares up
//   to there; an escape cJSON rejects fails the whole parse, so that string
//   can match nothing.
// - A text that does not parse answers "not found" anyway, and text after
//   the document is never parsed: whatever is decided there stays sound.
#include "mac_in_text.h"

#include "../common/check.h"
#include "../common/mac.h"
#include "../common/mac_text.h"

#include <cstring>

namespace selvar {
namespace {

// Whether `mac` and a closing quote follow the quote at `quote`; stops at
// the text's end.
bool opens_quoted_mac(const char *quote, const char *mac) {
    const char *at = quote + 1;
    for (; *mac != '\0'; ++mac, ++at) {
        if (*at != *mac) return false;
    }
    return *at == '"';
}

// `mac` written without escapes, between quotes, somewhere in the text.
// Every search below starts past where the last one ended and looks at no
// byte more than twice, so the test is linear in the text, given a linear
// strstr. strstr and strchr stop at the text's end themselves.
//
// A MAC as long as real ones is searched for bare, which is fast on any
// text that does not repeat it; an occurrence that is not quoted moves the
// search on to the next quote after it: a MAC written plainly holds no
// quote, so no quote that could open it lies inside the occurrence. (A
// search per occurrence, or one strstr of the quoted MAC, is far slower on
// a run of the MAC's own pattern.) strstr is not linear in the needle's
// length everywhere (glibc's AVX-512 one is not), but a needle of at most
// 17 bytes bounds what it can cost.
bool has_quoted_short(const char *text, const char *mac, std::size_t mac_length) {
    for (const char *from = text;;) {
        const char *at = std::strstr(from, mac);
        if (at == nullptr) return false;
        if (at > text && at[-1] == '"' && at[mac_length] == '"') return true;
        const char *quote = std::strchr(at + mac_length, '"');
        if (quote == nullptr) return false;
        if (opens_quoted_mac(quote, mac)) return true;
        from = quote + 1;
    }
}

// A longer MAC is compared after each quote: a comparison ends at the
// first byte that differs, at the latest the next quote (the MAC holds
// none), so each byte is compared about once whatever the C library does.
bool has_quoted_long(const char *text, const char *mac, std::size_t mac_length) {
    const char *const end = text + std::strlen(text);
    for (const char *quote = std::strchr(text, '"'); quote != nullptr; quote = std::strchr(quote + 1, '"')) {
        if (static_cast<std::size_t>(end - quote) <= mac_length + 1) return false;
        if (std::memcmp(quote + 1, mac, mac_length) == 0 && quote[mac_length + 1] == '"') return true;
    }
    return false;
}

bool has_quoted(const char *text, const char *mac, std::size_t mac_length) {
    // Both searches rest on the MAC holding no quote (nor a backslash).
    SELVAR_CHECK(std::strpbrk(mac, "\"\\") == nullptr);
    return mac_length < kMacTextSize ? has_quoted_short(text, mac, mac_length) : has_quoted_long(text, mac, mac_length);
}

// The code unit of "\uXXXX" at `escape`, or -1 when the string ends before
// its four digits (cJSON rejects that). Like cJSON, a digit that is not hex
// makes the unit 0, which ends the string.
long utf16_unit(const char *escape, const char *end) {
    if (end - escape < 6) return -1;
    long unit = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = selvar_hex_value(escape[i]);
        if (digit < 0) return 0;
        unit = unit * 16 + digit;
    }
    return unit;
}

// The byte a one-letter escape stands for, or NUL for one cJSON rejects:
// pairs of the letter and its byte.
char simple_escape(char letter) {
    static constexpr char kEscapes[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
    for (const char *pair = kEscapes; *pair != '\0'; pair += 2) {
        if (pair[0] == letter) return pair[1];
    }
    return '\0';
}

// Whether the string whose raw bytes run from `begin` to `end` (quotes
// excluded) can decode to `mac`. `mac_has_high_bytes`: whether the MAC holds
// bytes of 0x80 and up, the only bytes a non-ASCII \u escape decodes to.
bool decodes_to(const char *begin, const char *end, const char *mac, bool mac_has_high_bytes) {
    const char *wanted = mac;
    for (const char *at = begin; at < end;) {
        char byte = *at;
        if (byte != '\\') {
            ++at;
        } else if (at[1] == 'u') {
            const long unit = utf16_unit(at, end);
            if (unit < 0) return false;
            if (unit == 0) return *wanted == '\0';  // cJSON's string ends here
            // Any other code point beyond ASCII is written as bytes of 0x80
            // and up; no need to decode it exactly unless the MAC has them.
            if (unit >= 0x80) return mac_has_high_bytes;
            byte = static_cast<char>(unit);
            at += 6;
        } else {
            byte = simple_escape(at[1]);
            if (byte == '\0') return false;
            at += 2;
        }
        if (*wanted != byte) return false;
        ++wanted;
    }
    return *wanted == '\0';
}

// Walks the text's strings as cJSON's lexer does (a backslash takes the
// next byte with it) and decodes each one that holds an escape.
bool escaped_string_may_be(const char *text, const char *mac, bool mac_has_high_bytes) {
    for (const char *at = std::strchr(text, '"'); at != nullptr; at = std::strchr(at + 1, '"')) {
        const char *begin = at + 1;
        bool escaped = false;
        for (at = begin; *at != '"'; ++at) {
            if (*at == '\0') return false;  // unterminated: cJSON fails
            if (*at == '\\') {
                escaped = true;
                if (*++at == '\0') return false;
            }
        }
        if (escaped && decodes_to(begin, at, mac, mac_has_high_bytes)) return true;
    }
    return false;
}

}  // namespace

bool text_may_list_mac(const char *text, const char *mac) {
    // A quote or a backslash in the MAC can only be written as an escape.
    bool writable_plainly = true, has_high_bytes = false;
    for (const char *at = mac; *at != '\0'; ++at) {
        writable_plainly = writable_plainly && *at != '"' && *at != '\\';
        has_high_bytes = has_high_bytes || static_cast<unsigned char>(*at) >= 0x80;
    }
    if (writable_plainly && has_quoted(text, mac, std::strlen(mac))) return true;
    if (std::strchr(text, '\\') == nullptr) return false;
    return escaped_string_may_be(text, mac, has_high_bytes);
}

}  // namespace selvar
