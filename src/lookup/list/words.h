// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Reading the agent's text a word at a time, in portable C++, after the
// vector blocks of vectors.h where the core has them: the word tests are
// exact for the whole word whatever the byte order, and the byte they
// found is then located a byte at a time, so a big-endian core takes the
// same path. A word is read only when it lies wholly before the text's
// terminator, `end`, so no byte past it is ever touched.
#pragma once

#include "common/hot.h"
#include "vectors.h"

#include <cstdint>
#include <cstring>

namespace selvar {
namespace words {

using Byte = unsigned char;
using Word = std::uintptr_t;
constexpr Word kOnes = ~Word(0) / 0xFF;
constexpr Word kHighBits = kOnes << 7;

inline bool whole_word_fits(const Byte *at, const Byte *end) {
    return static_cast<std::size_t>(end - at) >= sizeof(Word);
}

inline Word load(const Byte *at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The high bit of each byte of `word` that is `byte`, and maybe of later
// ones (a borrow): nonzero exactly when a byte of `word` is `byte`.
inline Word bytes_equal_to(Word word, Byte byte) {
    const Word differs = word ^ (kOnes * byte);
    return (differs - kOnes) & ~differs & kHighBits;
}

// The high bit of each byte of `word` above ' ', and maybe of later ones
// (a carry out of a byte of 0x80 or more, itself found): nonzero exactly
// when a byte of `word` is above ' '.
inline Word bytes_above_space(Word word) { return ((word + kOnes * (127 - ' ')) | word) & kHighBits; }

// Where in memory the byte lies whose high bit is the lowest set in
// `found`, a nonzero result of the tests above. Only on a little-endian
// core, where the lowest bit set is never a borrow's or a carry's (those
// reach only bytes after the one that caused them); elsewhere the byte is
// found a byte at a time.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SELVAR_WORDS_LOCATE 1
inline const Byte *first_found(const Byte *at, Word found) {
    return at + (sizeof(Word) == sizeof(unsigned long long) ? __builtin_ctzll(found)
                                                            : __builtin_ctz(static_cast<unsigned>(found))) /
                    8;
}
#endif

// The first byte in [at, end) that `is_wanted`, or `end`: whole words
// while `found_in` (one of the tests above, for the same bytes) finds none.
// Most runs (member names, short values, indentation) end within their
// first two words; past them, `blocks` (of vectors.h) skips whole vector
// blocks where the core has them (elsewhere it is no step at all).
template <typename WordTest, typename ByteTest, typename BlockScan>
inline const Byte *find_first(const Byte *at, const Byte *end, WordTest found_in, ByteTest is_wanted,
                              BlockScan blocks) {
    for (int words = 1; whole_word_fits(at, end); ++words) {
        const Word found = found_in(load(at));
#ifdef SELVAR_WORDS_LOCATE
        if (found != 0) return first_found(at, found);
#else
        if (found != 0) break;
#endif
        at += sizeof(Word);
        if (words == 2) at = blocks(at, end);
    }
    while (at < end && !is_wanted(*at)) ++at;
    return at;
}

// The first quote or backslash in [at, end), or `end`: 16 bytes at a time
// where the core has vectors, the rest (or all) a word at a time.
inline const Byte *find_quote_or_backslash(const Byte *at, const Byte *end) {
    return find_first(
        at, end, [](Word word) { return bytes_equal_to(word, '"') | bytes_equal_to(word, '\\'); },
        [](Byte byte) { return byte == '"' || byte == '\\'; }, vectors::to_quote_or_backslash);
}

// Past the bytes up to ' ' from `at`, which cJSON skips as white space; at
// most `end`. Most tokens follow none or one, so the first two bytes are
// tested alone.
// (Past two bytes, out of line: words.cpp.)
const Byte *skip_more_space(const Byte *at, const Byte *end);
SELVAR_HOT const Byte *skip_space(const Byte *at, const Byte *end) {
    if (at == end || *at > ' ') return at;
    if (++at == end || *at > ' ') return at;
    return skip_more_space(at, end);
}

}  // namespace words
}  // namespace selvar
