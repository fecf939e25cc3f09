// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// What must hold at a dense routine's entry, checked where it is cheap:
// on in Debug and sanitizer builds (SELVAR_CHECKS), which the test command
// runs; compiled out of the library as it ships, which must stay small.
// A failed check stops the process at once (no C++ runtime needed).
#pragma once

#if defined(SELVAR_CHECKS)
#define SELVAR_CHECK(condition) ((condition) ? (void)0 : __builtin_trap())
#else
#define SELVAR_CHECK(condition) ((void)sizeof(condition))
#endif
