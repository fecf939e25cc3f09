// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The bytes the pass stops at, found 16 at a time where every core of the
// architecture has vectors: SSE2 on x86-64, Advanced SIMD on aarch64.
// Elsewhere (ARMv7-A, MIPS), and where the build asks for the portable
// kernel (SELVAR_PORTABLE_KERNEL, which the test command runs too), these
// find nothing and the word-at-a-time scan of words.h does all the work.
// A block is read only when it lies wholly before `end`, the text's
// terminator. What each returns is exact: the first wanted byte, or where
// the whole blocks end.
#pragma once

#include "common/hot.h"

#include <cstddef>

#if !defined(SELVAR_PORTABLE_KERNEL) && defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#define SELVAR_VECTORS_SSE2 1
#elif !defined(SELVAR_PORTABLE_KERNEL) && defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define SELVAR_VECTORS_NEON 1
#endif

namespace selvar {
namespace vectors {

using Byte = unsigned char;
constexpr std::size_t kBlock = 16;

inline bool whole_block_fits(const Byte *at, const Byte *end) { return static_cast<std::size_t>(end - at) >= kBlock; }

#if defined(SELVAR_VECTORS_SSE2)

// One bit a byte of the block, set where the byte is wanted.
inline unsigned quotes_or_backslashes(const Byte *at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
                                       _mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
    return static_cast<unsigned>(_mm_movemask_epi8(found));
}

// Bytes above ' ': max(byte, ' ') differs from ' ' (an unsigned compare).
inline unsigned above_space(const Byte *at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i blank = _mm_cmpeq_epi8(_mm_max_epu8(block, space), space);
    return static_cast<unsigned>(_mm_movemask_epi8(blank)) ^ 0xFFFFu;
}

template <typename Test>
SELVAR_HOT const Byte *find_in_blocks(const Byte *at, const Byte *end, Test found_in) {
    for (; whole_block_fits(at, end); at += kBlock) {
        const unsigned found = found_in(at);
        if (found != 0) return at + __builtin_ctz(found);
    }
    return at;
}

#elif defined(SELVAR_VECTORS_NEON)

// Four bits a byte of the block, set where the byte is wanted: the
// comparison's bytes narrowed to nibbles.
inline unsigned long long nibbles(uint8x16_t found) {
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(found), 4)), 0);
}

inline unsigned long long quotes_or_backslashes(const Byte *at) {
    const uint8x16_t block = vld1q_u8(at);
    return nibbles(vorrq_u8(vceqq_u8(block, vdupq_n_u8('"')), vceqq_u8(block, vdupq_n_u8('\\'))));
}

inline unsigned long long above_space(const Byte *at) { return nibbles(vcgtq_u8(vld1q_u8(at), vdupq_n_u8(' '))); }

template <typename Test>
SELVAR_HOT const Byte *find_in_blocks(const Byte *at, const Byte *end, Test found_in) {
    for (; whole_block_fits(at, end); at += kBlock) {
        const unsigned long long found = found_in(at);
        if (found != 0) return at + __builtin_ctzll(found) / 4;
    }
    return at;
}

#endif

#if defined(SELVAR_VECTORS_SSE2) || defined(SELVAR_VECTORS_NEON)
#define SELVAR_VECTORS 1
// The first quote or backslash in whole blocks from `at`, or where they end.
SELVAR_HOT const Byte *to_quote_or_backslash(const Byte *at, const Byte *end) {
    return find_in_blocks(at, end, quotes_or_backslashes);
}
// The first byte above ' ' in whole blocks from `at`, or where they end.
SELVAR_HOT const Byte *past_blanks(const Byte *at, const Byte *end) { return find_in_blocks(at, end, above_space); }
#else
SELVAR_HOT const Byte *to_quote_or_backslash(const Byte *at, const Byte *) { return at; }
SELVAR_HOT const Byte *past_blanks(const Byte *at, const Byte *) { return at; }
#endif

}  // namespace vectors
}  // namespace selvar
