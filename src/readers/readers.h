/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The library's own readers for selvarctl, which says why their answers
 * are what they are: the pass over the agent's list, the walk of a
 * record's MACs and the storage readers' rules for one piece, each the
 * library's code, told to say what it saw. Internal: a static library
 * that selvarctl links, no part of the library's ABI. Plain C. */
#ifndef SELVAR_READERS_H
#define SELVAR_READERS_H

#include <cjson/cJSON.h>
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum selvar_walk_end {
    SELVAR_WALK_READ,    /* the root closed: every record was seen */
    SELVAR_WALK_NO_ROOT, /* the root is no array or object: no records */
    SELVAR_WALK_FAILED,  /* the text does not parse */
    SELVAR_WALK_STOPPED  /* the caller's function asked to stop */
};

/* Why the text fails where it does. */
enum selvar_walk_failure {
    SELVAR_FAILS_SYNTAX,  /* a byte no JSON may have there */
    SELVAR_FAILS_END,     /* the text ends before the root closes */
    SELVAR_FAILS_NESTING, /* a bracket deeper than cJSON's nesting limit */
    SELVAR_FAILS_STRING,  /* a string cJSON refuses (an escape) */
    SELVAR_FAILS_NUMBER   /* a number cJSON does not read, or could not for memory */
};

struct selvar_walk {
    enum selvar_walk_end end;
    enum selvar_walk_failure failure; /* when it failed */
    size_t at;                        /* failed: where cJSON stops; read: just past the root */
    int object_root;                  /* the records are an object's member values */
};

/* A record of the root, text[begin, end): nonzero to go on. */
typedef int (*selvar_record_seen)(void *context, size_t begin, size_t end);

/* Reads `text` (NUL-terminated, `length` bytes before the NUL) as the
 * lookups do, record by record, handing each to `seen` (when not null). */
struct selvar_walk selvar_walk_list(const char *text, size_t length, selvar_record_seen seen, void *context);

/* An element of a record's "macs" and its "mac" member (null for none):
 * nonzero to stop. */
typedef int (*selvar_mac_seen)(void *context, const cJSON *element, const cJSON *mac);

/* get_devJson_obj_by_mac's walk of `record`: each element of its "macs",
 * in order. The "macs" member it took, or null. */
const cJSON *selvar_walk_macs(const cJSON *record, selvar_mac_seen seen, void *context);

/* The id scan's rule: whether `piece` is an id line for `mac_text`, and
 * its id into `id` (512 bytes). */
int selvar_id_line_id(const char *piece, const char *mac_text, char id[512]);

/* The attribute readers' rule: the value `piece` gives the key under
 * `search_key` ("/devices/<id>"), or null. */
const char *selvar_attribute_value(const char *piece, const char *search_key, const char *storage_key);

#ifdef __cplusplus
}
#endif

#endif
