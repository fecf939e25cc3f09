// Reading the agent's text a word at a time, in portable C++: the word
// tests are exact for the whole word whatever the byte order, and the byte
// they found is then located a byte at a time, so a big-endian core takes
// the same path. A word is read only when it lies wholly before the text's
// terminator, `end`, so no byte past it is ever touched.
#pragma once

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

// Whether a byte of `word` is `byte`.
inline bool has_byte(Word word, Byte byte) {
    const Word differs = word ^ (kOnes * byte);
    return ((differs - kOnes) & ~differs & kHighBits) != 0;
}

// Whether a byte of `word` is above ' ': a carry out of a byte of 0x80 or
// more can only reach bytes of a word already found to have one.
inline bool has_byte_above_space(Word word) {
    return (((word + kOnes * (127 - ' ')) | word) & kHighBits) != 0;
}

// The first quote or backslash in [at, end), or `end`.
inline const Byte *find_quote_or_backslash(const Byte *at, const Byte *end) {
    while (whole_word_fits(at, end)) {
        const Word word = load(at);
        if (has_byte(word, '"') || has_byte(word, '\\')) break;
        at += sizeof(Word);
    }
    while (at < end && *at != '"' && *at != '\\') ++at;
    return at;
}

// Past the bytes up to ' ' from `at`, which cJSON skips as white space; at
// most `end`. Most tokens follow none or one, so the first byte is tested
// alone.
inline const Byte *skip_space(const Byte *at, const Byte *end) {
    if (at == end || *at > ' ') return at;
    while (whole_word_fits(at, end) && !has_byte_above_space(load(at))) at += sizeof(Word);
    while (at < end && *at <= ' ') ++at;
    return at;
}

}  // namespace words
}  // namespace selvar
