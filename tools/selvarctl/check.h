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
#include "memory.h"
#include "readers/readers.h"

#include <cjson/cJSON.h>
#include <stddef.h>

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

/* ---- the device list, as the lookups walk it --------------------------- */

struct listed_mac {
    char *mac;   /* the element's "mac" text, as listed */
    long record; /* the first record listing it, from 0, which answers for it */
    char *did;   /* that record's "did", or null */
};

struct list_view {
    char *text; /* the agent's, as a lookup holds it */
    size_t length;
    size_t stored_length; /* the stand-in's file, when it has more than the text (a NUL) */
    int readable;         /* the text parses, its root an array or object */
    int object_root;
    long records;
    long listed_macs; /* MAC texts listed, repeats included */
    /* Each MAC listed, once: a table of `slot_count` slots, at most half full. */
    struct listed_mac **slots;
    size_t slot_count, mac_count;
    /* Where the counting of lines has got to. */
    size_t counted, line_start;
    long line;
};

/* Reads the list through the agent's function, on the library's own pass,
 * and checks its structure (records, "macs", MAC text, members written
 * twice, shadowed records) and each device that a record answers for
 * (check_listed_device), against the storage file read before. */
void check_device_list(struct list_view *list, const struct storage_view *storage, struct findings *findings);

/* The first record listing MAC text `mac` (compared exactly), or null. */
const struct listed_mac *listed_mac_of(const struct list_view *list, const char *mac);

/* "a number", "text", "an object"...: what a finding calls a value. */
const char *json_type_name(const cJSON *item);
/* Whether the lookups take `item` as text: a JSON string with its text. */
int is_json_text(const cJSON *item);

void free_device_list(struct list_view *list);

/* Why the list does not parse, said for a finding or a note. */
const char *list_failure_text(enum selvar_walk_failure failure);

/* The length of the file the stand-in agent serves, 0 when there is none. */
size_t stored_list_length(void);

/* ---- what the two together do to each device --------------------------- */

/* Id lines giving one MAC different ids, said with what the lookups
 * answer, the list's "did" included. */
void check_storage_ids(const struct storage_view *storage, const struct list_view *list, struct findings *findings);

/* The device whose MAC text `mac` record `record` (at `where`) answers for. */
void check_listed_device(const cJSON *record, struct place where, const char *mac, const struct storage_view *storage,
                         struct findings *findings);

/* Each MAC the storage file gives an id that no record answers for. */
void check_stored_devices(const struct list_view *list, const struct storage_view *storage, struct findings *findings);

/* Everything above, into `findings` (zeroed but for its options). */
void check_files(struct findings *findings);

/* The command: exit status 6 when an error or a warning is found, 4 when
 * the check could not finish. */
int check_router(struct output *out, const struct check_options *options);

#endif
