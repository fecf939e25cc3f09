/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's texts and the arrays that hold them. */
#ifndef SELVARCTL_CHECK_TEXT_H
#define SELVARCTL_CHECK_TEXT_H

#include <stddef.h>

/* A text made with printf's format, on the heap; null when out of memory. */
char *text_printf(const char *format, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* `items` (an array of `count` items of `size` bytes, `capacity` allotted)
 * with room for one more, moved when its room had to double; null when out
 * of memory, `items` as it was. */
void *grow_array(void *items, size_t *capacity, size_t count, size_t size);

/* A copy of `text` with what a terminal can't show (control bytes, bytes
 * that are no UTF-8) written \xHH; null for null, or out of memory. */
char *visible_copy(const char *text);

#endif
