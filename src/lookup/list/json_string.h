// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// A JSON string of the agent's list as cJSON 1.7.13 and later read it:
// where it ends, whether it is accepted and what it decodes to, decided
// from the text alone. parse_string, utf16_literal_to_utf8 and parse_hex4
// read the same from 1.7.13 to 1.7.19 (1.7.18 only clears a pointer on a
// failure path), so the rules below hold for every cJSON the host process
// may bring.
#pragma once

#include "words.h"

#include <cstddef>

namespace selvar {

using words::Byte;

// Past the closing quote of the string opened at `quote`, as cJSON's lexer
// finds it: a backslash takes the next byte with it. Null when the text
// ends first (`end` is its terminator). `escaped` is set when the string
// holds a backslash. Read a word at a time; inline, as the pass's most
// frequent step.
SELVAR_HOT const Byte *string_end(const Byte *quote, const Byte *end, bool &escaped) {
    for (const Byte *at = quote + 1;;) {
        at = words::find_quote_or_backslash(at, end);
        if (at == end) return nullptr;
        if (*at == '"') return at + 1;
        escaped = true;
        // A backslash that ends the text fails it, as the string does.
        if (end - at < 2) return nullptr;
        at += 2;
    }
}

// The text a string is compared with, as cJSON's C string is compared: up
// to the decoded string's first NUL. With `fold_case`, `text` is small
// ASCII letters and a byte matches its letter in either case, as
// cJSON_GetObjectItem compares member names.
struct WantedText {
    const char *text;
    std::size_t length;
    bool fold_case;
};

enum class StringVerdict { kRefused, kAccepted, kEquals };

// Whether the bytes of a string without a backslash, which are what it
// decodes to (the text holds no NUL), are `wanted`: inline, since most
// member names are compared and most differ in length.
inline bool plain_equals(const Byte *body, const Byte *close, const WantedText &wanted) {
    if (static_cast<std::size_t>(close - body) != wanted.length) return false;
    for (std::size_t i = 0; i < wanted.length; ++i) {
        const Byte byte = wanted.fold_case ? static_cast<Byte>(body[i] | 0x20) : body[i];
        if (byte != static_cast<Byte>(wanted.text[i])) return false;
    }
    return true;
}

// What cJSON makes of the string with a backslash whose bytes run from
// `body` (past the opening quote) to `close` (the closing quote
// string_end found): refused (the whole parse fails), or accepted and
// equal to `wanted` or not; with no `wanted`, only whether it is accepted.
StringVerdict judge_escaped_string(const Byte *body, const Byte *close, const WantedText *wanted);

}  // namespace selvar
