/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl check: one pass over what the library reads (the agent's device
 * list, the storage file, the lease link), each problem found reported with
 * its place, the rule and what it does to the library's answers. The rules
 * follow the library's own reading of each file, so that every finding is
 * true of the answers it gives. */
#ifndef SELVARCTL_CHECK_H
#define SELVARCTL_CHECK_H

#include "findings.h"
#include "lookups.h"

#include <cjson/cJSON.h>
#include <stddef.h>

/* ---- the device list, as the lookups walk it --------------------------- */

struct listed_mac {
    const char *mac; /* the element's "mac" text, as listed */
    long record;     /* the record listing it, from 0 */
};

struct list_view {
    cJSON *tree;              /* null when the list failed or does not parse */
    const cJSON **records;    /* the root's children, in order */
    long *record_offsets;     /* where each begins in the text... */
    long *record_lines;       /* ...on which line (from 1)... */
    long *record_columns;     /* ...and column */
    long record_count;
    struct listed_mac *macs;  /* sorted by MAC text, then record */
    size_t mac_count;
    char *text;
};

/* Reads the list through the agent's function and checks its structure:
 * records, "macs", MAC text, members written twice, shadowed records. */
void check_device_list(struct list_view *list, struct findings *findings);

/* "a number", "text", "an object"...: what a finding calls a value. */
const char *json_type_name(const cJSON *item);
/* Whether the lookups take `item` as text: a JSON string with its text. */
int is_json_text(const cJSON *item);

/* Whether two member names are one to cJSON_GetObjectItem: equal whatever
 * the case of their letters. */
int same_member_name(const char *name, const char *wanted);

/* The record the lookups answer with for `mac` (compared exactly), or -1. */
long list_winner(const struct list_view *list, const char *mac);

/* The place of record `record`, its "did" included when it is text. */
struct place record_place(const struct list_view *list, long record);

void free_device_list(struct list_view *list);

/* ---- the storage file, as the id scan and the attribute readers read it - */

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

/* ---- what the two together do to each device --------------------------- */

void check_devices(const struct list_view *list, const struct storage_view *storage, struct findings *findings);

/* Everything above, into `findings` (zeroed by the caller). */
void check_files(struct findings *findings);

/* The command: exit status 6 when an error or a warning is found. */
int check_router(struct output *out);

#endif
