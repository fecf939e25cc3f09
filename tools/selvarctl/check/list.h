/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's device list rules, on the library's own pass. */
#ifndef SELVARCTL_CHECK_LIST_H
#define SELVARCTL_CHECK_LIST_H

#include "findings.h"
#include "readers/readers.h"

#include <cjson/cJSON.h>
#include <stddef.h>

/* Where the counting of a text's lines has got to: LINE_COUNT_START
 * before any. */
struct line_count {
    size_t counted, line_start;
    long line;
};
#define LINE_COUNT_START \
    { 0, 0, 1 }

/* Line and column (from 1) of `offset` in `text`, counted on from where
 * `count` got to: places asked for in order cost one reading of the text. */
void locate_in_text(const char *text, size_t offset, struct line_count *count, long *line, long *column);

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
    struct line_count lines; /* of the text, up to the last place asked for */
};

/* Reads the list through the agent's function, on the library's own pass,
 * and checks its structure (records, "macs", MAC text, members written
 * twice, shadowed records) and each device that a record answers for
 * (check_listed_device), against the storage file read before. */
/* Told of each MAC the list lists first, with the record that answers for
 * it and the record's place: what checks the device. */
struct device_watcher {
    void (*listed)(void *context, const cJSON *record, struct place where, const char *mac, struct findings *findings);
    void *context;
};

/* The list on the library's pass, each record checked alone; each device
 * it lists handed to `devices`. */
void check_device_list(struct list_view *list, const struct device_watcher *devices, struct findings *findings);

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

#endif
