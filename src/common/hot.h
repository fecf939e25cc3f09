// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The pass's steps that run at every token or string: inlined at -Os too,
// the router's default, where GCC would call them and keep the scanner's
// state in memory around each call (the pass then cost 1.4 times its
// -O2 instructions on ARMv7-A). Each is a few instructions where it is
// used; the slow paths stay out of line.
#pragma once

#if defined(__GNUC__)
#define SELVAR_HOT inline __attribute__((always_inline))
#else
#define SELVAR_HOT inline
#endif
