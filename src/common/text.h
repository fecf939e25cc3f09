// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Small text helpers shared by the lookups and the reports.
#pragma once

namespace selvar {

// strncpy(dst, src, size) that always terminates: a text of `size`
// characters or more is cut to size - 1. The caller guarantees size > 0.
void copy_bounded(char *dst, int size, const char *src);

// A-Z to a-z over `size` bytes, every other byte unchanged: tolower in the
// POSIX locale, whatever locale the host process has set.
void lowercase_ascii(char *text, int size);

}  // namespace selvar
