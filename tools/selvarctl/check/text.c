/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's texts: made with printf's format, shown with what a terminal
 * can't show escaped, and the arrays that hold them grown. */
#define _POSIX_C_SOURCE 200809L
#include "text.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

char *text_printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    /* The analyzer of clang 14 loses va_start here now and then. */
    const int length = vsnprintf(NULL, 0, format, arguments);  // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(arguments);
    char *text = length < 0 ? NULL : malloc((size_t)length + 1);
    if (text == NULL) return NULL;
    va_start(arguments, format);
    vsnprintf(text, (size_t)length + 1, format, arguments);
    va_end(arguments);
    return text;
}

/* The length of the well-formed UTF-8 sequence at `at`, or 0: the ranges
 * of its second byte by its first (RFC 3629), the others 80..BF. */
static int utf8_length(const unsigned char *at) {
    static const struct {
        unsigned char first_low, first_high, second_low, second_high, length;
    } forms[] = {{0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
                 {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
                 {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        if (at[0] < forms[i].first_low || at[0] > forms[i].first_high) continue;
        if (at[1] < forms[i].second_low || at[1] > forms[i].second_high) return 0;
        for (int k = 2; k < forms[i].length; ++k) {
            if (at[k] < 0x80 || at[k] > 0xBF) return 0;
        }
        return forms[i].length;
    }
    return 0;
}

/* Another vendor's text as a finding shows it: so that a terminal shows
 * it and a JSON reader takes the document. */
char *visible_copy(const char *text) {
    if (text == NULL) return NULL;
    char *copy = malloc(strlen(text) * 4 + 1);
    if (copy == NULL) return NULL;
    char *to = copy;
    for (const unsigned char *at = (const unsigned char *)text; *at != '\0';) {
        const int length = *at >= 0x80 ? utf8_length(at) : *at < 0x20 || *at == 0x7F ? 0 : 1;
        if (length == 0) {
            to += sprintf(to, "\\x%02x", *at++);
            continue;
        }
        memcpy(to, at, (size_t)length);
        to += length;
        at += length;
    }
    *to = '\0';
    return copy;
}

void *grow_array(void *items, size_t *capacity, size_t count, size_t size) {
    if (count < *capacity) return items;
    const size_t more = *capacity ? 2 * *capacity : 16;
    void *grown = realloc(items, more * size);
    if (grown != NULL) *capacity = more;
    return grown;
}
