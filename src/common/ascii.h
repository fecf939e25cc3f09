/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Small letters as the library makes them, in one place for it and its
 * tools; plain C, so that both can take it. */
#ifndef SELVAR_ASCII_H
#define SELVAR_ASCII_H

/* A-Z to a-z, every other byte as it is: tolower in the C locale, without
 * the call (the router's locale is not ours to trust). */
static inline char selvar_small_letter(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

#endif
