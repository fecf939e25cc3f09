/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's storage file rules, as the id scan and the attribute readers
 * read the file. */
#ifndef SELVARCTL_CHECK_STORAGE_H
#define SELVARCTL_CHECK_STORAGE_H

#include "findings.h"
#include "lookups.h"

#include <stddef.h>

struct list_view;

/* A piece the id scan accepts for MAC `mac`: the first one per MAC gives
 * its id. */
struct stored_id {
    unsigned long long key; /* the MAC as a number: sorts as its text does */
    char mac[18];
    char *id;
    long line;
    long piece; /* the scan's order */
};

/* The storage file's lines under "/devices/<id>": where each attribute's
 * first piece readable by the attribute readers is (the piece's order and
 * its line; -1 for none). */
struct stored_device {
    char *id;
    long first_piece[ATTRIBUTE_COUNT];
    long first_line[ATTRIBUTE_COUNT];
    char *value[ATTRIBUTE_COUNT]; /* what that piece gives the readers */
};

struct storage_view {
    int readable;
    struct stored_id *ids; /* sorted by MAC, then piece */
    size_t id_count;
    struct stored_device *devices; /* sorted by id */
    size_t device_count;
    long lines;
};

/* Reads the storage file once: the pieces each scan sees, and the lines
 * whose length or MAC text makes the scans miss what they hold. */
void check_storage_file(struct storage_view *storage, struct findings *findings);

/* The id the storage file gives lower-case MAC text `mac`, or null. */
const struct stored_id *stored_id_of(const struct storage_view *storage, const char *mac);

/* Where the attribute readers find each attribute for id `id`: the first
 * readable piece of any id that `id` begins; null for none. */
void stored_answers(const struct storage_view *storage, const char *id,
                    const struct stored_device *answers[ATTRIBUTE_COUNT]);

void free_storage_file(struct storage_view *storage);

/* Why the id scan passes over `piece` (the first piece of a line,
 * `length` bytes, NUL-terminated after them) though it holds MAC text `mac`
 * (small letters) and "macs" in some case; null when it takes it, or when
 * the line holds neither. On the heap. */
char *id_line_passed_over(const char *piece, size_t length, const char *mac);

/* Id lines giving one MAC different ids, said with what the lookups
 * answer, the list's "did" included. */
void check_storage_ids(const struct storage_view *storage, const struct list_view *list, struct findings *findings);

#endif
