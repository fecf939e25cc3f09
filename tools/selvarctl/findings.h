/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What selvarctl check found: each finding a severity, the source it is
 * in, its place there, the rule and what it does to the library's answers.
 * Printed in the order found, plain or as JSON, with a summary. */
#ifndef SELVARCTL_FINDINGS_H
#define SELVARCTL_FINDINGS_H

#include "output.h"

#include <stddef.h>

/* error: every lookup or every report is affected; warning: some device's
 * answer differs from what its data seems to say; note: odd but harmless. */
enum severity { SEVERITY_ERROR, SEVERITY_WARNING, SEVERITY_NOTE, SEVERITY_COUNT };

/* Where a finding is; -1 (or null) for what is not known. */
struct place {
    long line, column, offset; /* of the device list's text, or the storage file's line */
    long record;               /* the device list's record, from 0 */
    const char *did;           /* that record's "did" */
    const char *path;          /* a file, for the lease link */
};
#define PLACE_NOWHERE {-1, -1, -1, -1, NULL, NULL}

struct finding {
    enum severity severity;
    const char *source; /* "device list", "storage file", "lease link" */
    struct place where; /* `did` and `path` owned */
    const char *rule;
    char *message;
    char *consequence;
};

struct findings {
    struct finding *items;
    size_t count, capacity;
    long records, macs, storage_lines;
    long by_severity[SEVERITY_COUNT];
    int out_of_memory; /* a finding was lost: said in the summary */
};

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

/* Adds a finding; takes `message` and `consequence` (from text_printf). */
void add_finding(struct findings *findings, enum severity severity, const char *source, struct place where,
                 const char *rule, char *message, char *consequence);

/* Prints the findings and the summary (-q: the summary alone; --json: into
 * the answer), and frees them. */
void print_findings(struct output *out, struct findings *findings);

/* Frees the findings, printed or not. */
void free_findings(struct findings *findings);

/* Whether any error or warning was found. */
int findings_matter(const struct findings *findings);

#endif
