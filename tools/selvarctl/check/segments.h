/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The storage file read for check, once, in segments that begin where both
 * of the library's scans begin a piece. */
#ifndef SELVARCTL_CHECK_SEGMENTS_H
#define SELVARCTL_CHECK_SEGMENTS_H

#include "rules/limits.h"

#include <stddef.h>

/* 511 and 254 share no factor: a segment this long ends where pieces of
 * both end. */
#define SEGMENT ((size_t)SELVAR_ID_PIECE_LIMIT * SELVAR_ATTRIBUTE_PIECE_LIMIT)

/* The file read in blocks and handed out a segment at a time: up to and
 * with a line end, or SEGMENT bytes of a longer line, where fgets would cut
 * it (NUL bytes included), NUL-terminated in place. */
struct segments {
    int fd;
    char *block; /* 2 * SEGMENT bytes and a terminator */
    size_t begin, end;
    int at_end;
    char *terminated; /* where the last segment's terminator is, and */
    char covered;     /* the byte it covers */
};

/* Reads the open file `fd` (closed by close_segments, whatever happens); 0
 * when out of memory. */
int open_segments(struct segments *s, int fd);

/* The next segment, `length` bytes (NUL bytes included) and terminated in
 * place; null at the end of the file or at a read error, which ends it as
 * it ends the library's scan. */
char *next_segment(struct segments *s, size_t *length);

void close_segments(struct segments *s);

#endif
