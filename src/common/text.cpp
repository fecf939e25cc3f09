// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "text.h"

#include "ascii.h"

#include <cstring>

namespace selvar {

void copy_bounded(char *dst, int size, const char *src) {
    std::strncpy(dst, src, static_cast<std::size_t>(size));
    // With size 4, strncpy stores "abcd" without a terminator; this write leaves "abc".
    dst[size - 1] = '\0';
}

void lowercase_ascii(char *text, int size) {
    // Only size ends the loop: a NUL does not stop it.
    for (int i = 0; i < size; ++i) {
        text[i] = selvar_small_letter(text[i]);
    }
}

}  // namespace selvar
