/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _GNU_SOURCE
#include "segments.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The descriptor is stored even when malloc fails, so close_segments can and must be called either
   way. The extra byte holds the terminator of a segment that ends at the block's very end. */
int open_segments(struct segments *s, int fd) {
    *s = (struct segments){fd, malloc(2 * SEGMENT + 1), 0, 0, 0, NULL, '\0'};
    return s->block != NULL;
}

void close_segments(struct segments *s) {
    free(s->block);
    s->block = NULL;
    if (s->fd >= 0) close(s->fd);
    s->fd = -1;
}

char *next_segment(struct segments *s, size_t *length) {
    /* The covered byte is the next segment's first: in "ab\ncd" the terminator after "ab\n" hides
       the "c". It must be back before the search or the move below. */
    if (s->terminated != NULL) *s->terminated = s->covered;
    s->terminated = NULL;
    for (;;) {
        const size_t available = s->end - s->begin;
        const size_t window = available < SEGMENT ? available : SEGMENT;
        char *const segment = s->block + s->begin;
        const char *line_end = memchr(segment, '\n', window);
        if (line_end != NULL || available >= SEGMENT || (s->at_end && available > 0)) {
            *length = line_end != NULL ? (size_t)(line_end - segment) + 1 : window;
            s->begin += *length;
            s->terminated = segment + *length;
            s->covered = *s->terminated;
            *s->terminated = '\0';
            return segment;
        }
        if (s->at_end) return NULL;
        /* Less than a segment left: keep it, read after it. As the
         * library's scan, a read error ends the file. */
        memmove(s->block, segment, available);
        s->begin = 0;
        s->end = available;
        ssize_t got;
        /* Fewer than SEGMENT bytes were kept, so there is always room to read into and 0 can only
           mean the end of the file. */
        do got = read(s->fd, s->block + s->end, 2 * SEGMENT - s->end);
        while (got < 0 && errno == EINTR);
        if (got <= 0) s->at_end = 1;
        else s->end += (size_t)got;
    }
}
