// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Counts the heap in use, through the process's own malloc and free (the
// benchmark replaces them with counting wrappers around glibc's).
#pragma once

#include <cstddef>

namespace bench {

void start_counting();
void stop_counting();
// Bytes in use now, and the most in use since start_counting().
std::size_t live_bytes();
std::size_t peak_bytes();

}  // namespace bench
