// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "words.h"

namespace selvar {
namespace words {

const Byte *skip_more_space(const Byte *at, const Byte *end) {
    return find_first(
        at, end, bytes_above_space, [](Byte byte) { return byte > ' '; }, vectors::past_blanks);
}

}  // namespace words
}  // namespace selvar
