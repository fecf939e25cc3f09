// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The rule, for what cJSON_Parse accepts and decodes:
// - A string written without escapes is its raw bytes between quotes, so a
//   "mac" equal to the MAC appears as the MAC between quotes.
// - Only a string with a backslash can decode to something else; the text's
//   strings are found as cJSON's lexer finds them (a backslash skips the
//   next byte), and each one that has an escape is decoded and compared.
// - Each is decoded exactly as cJSON decodes it (json_string.h): up to an
//   escaped NUL, and a string cJSON refuses fails the whole parse, so it
//   can match nothing.
// - A text that does not parse answers "not found" anyway, and text after
//   the document is never parsed: whatever is decided there stays sound.
#include "mac_in_text.h"

#include "common/check.h"
#include "common/mac.h"
#include "json_string.h"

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
const char *has_quoted_short(const char *text, const char *mac, std::size_t mac_length) {
    for (const char *from = text;;) {
        const char *at = std::strstr(from, mac);
        if (at == nullptr) return nullptr;
        if (at > text && at[-1] == '"' && at[mac_length] == '"') return at;
        const char *quote = std::strchr(at + mac_length, '"');
        if (quote == nullptr) return nullptr;
        if (opens_quoted_mac(quote, mac)) return quote;
        from = quote + 1;
    }
}

// A longer MAC is compared after each quote: a comparison ends at the
// first byte that differs, at the latest the next quote (the MAC holds
// none), so each byte is compared about once whatever the C library does.
const char *has_quoted_long(const char *text, const char *mac, std::size_t mac_length) {
    const char *const end = text + std::strlen(text);
    for (const char *quote = std::strchr(text, '"'); quote != nullptr; quote = std::strchr(quote + 1, '"')) {
        if (static_cast<std::size_t>(end - quote) <= mac_length + 1) return nullptr;
        if (std::memcmp(quote + 1, mac, mac_length) == 0 && quote[mac_length + 1] == '"') return quote;
    }
    return nullptr;
}

// Where `mac` is quoted in the text, or null.
const char *has_quoted(const char *text, const char *mac, std::size_t mac_length) {
    // Both searches rest on the MAC holding no quote (nor a backslash).
    SELVAR_CHECK(std::strpbrk(mac, "\"\\") == nullptr);
    return mac_length < kMacTextSize ? has_quoted_short(text, mac, mac_length) : has_quoted_long(text, mac, mac_length);
}

// Walks the text's strings as cJSON's lexer does (a backslash takes the
// next byte with it) and decodes each one that holds an escape.
const char *escaped_string_may_be(const char *text, const WantedText &mac) {
    const Byte *const end = reinterpret_cast<const Byte *>(text) + std::strlen(text);
    for (const char *quote = std::strchr(text, '"'); quote != nullptr;) {
        const Byte *opening = reinterpret_cast<const Byte *>(quote);
        bool escaped = false;
        const Byte *past = string_end(opening, end, escaped);
        if (past == nullptr) return nullptr;  // unterminated: cJSON fails
        if (escaped && judge_escaped_string(opening + 1, past - 1, &mac) == StringVerdict::kEquals) return quote;
        quote = std::strchr(reinterpret_cast<const char *>(past), '"');
    }
    return nullptr;
}

}  // namespace

const char *text_may_list_mac(const char *text, const char *mac) {
    const std::size_t length = std::strlen(mac);
    // A quote or a backslash in the MAC can only be written as an escape.
    // The empty MAC is any empty string, searched for once rather than at
    // every quote.
    if (std::strpbrk(mac, "\"\\") == nullptr) {
        const char *quoted = length == 0 ? std::strstr(text, "\"\"") : has_quoted(text, mac, length);
        if (quoted != nullptr) return quoted;
    }
    if (std::strchr(text, '\\') == nullptr) return nullptr;
    return escaped_string_may_be(text, WantedText{mac, length, false});
}

}  // namespace selvar
