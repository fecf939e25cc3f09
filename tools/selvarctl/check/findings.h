/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What selvarctl check found: each finding a severity, the source it is
 * in, its place there, the rule and what it does to the library's answers.
 * Printed in the order found, plain or as JSON, with a summary. */
#ifndef SELVARCTL_FINDINGS_H
#define SELVARCTL_FINDINGS_H

#include "lookups.h"
#include "output.h"
#include "rules.h"
#include "text.h"

#include <stddef.h>

/* Where a finding is; -1 (or null) for what is not known. */
struct place {
    long line, column, offset; /* of the device list's text, or the storage file's line */
    long record;               /* the device list's record, from 0 */
    const char *did;           /* that record's "did" */
    const char *path;          /* a file, for the lease link */
    const char *mac;           /* the device, for a finding about one */
};
#define PLACE_NOWHERE \
    { -1, -1, -1, -1, NULL, NULL, NULL }

/* What a library lookup answers for the finding's device, which its
 * consequence says. */
struct answer {
    const char *lookup; /* selvarctl's command: "id" or an attribute's name */
    enum source from;
    char *value; /* null: it answers nothing */
};
#define ANSWERS_MAX 6

struct finding {
    const struct rule *rule;
    const char *source; /* "device list", "storage file", "lease link" */
    struct place where; /* `did`, `path` and `mac` owned */
    char *message;
    char *consequence;
    struct answer answers[ANSWERS_MAX];
    int answer_count;
};

/* How check shows what it found. */
struct check_options {
    const char *root;           /* --root DIR: findings name DIR's files */
    int color;                  /* severities and places in colour */
    int all;                    /* every finding, not the first few of each rule */
    const char *const *ignored; /* --ignore: rules not reported */
    int ignored_count;
    int storage_error; /* --root: why DIR's storage file could not be read (errno), or 0 */
};

struct findings {
    struct finding *items;
    size_t count, capacity;
    long records, macs, storage_lines;
    long by_severity[SEVERITY_COUNT];
    long ignored;      /* findings of rules --ignore names */
    int out_of_memory; /* the check could not finish: said, and `complete` false */
    long last_kept;    /* the finding added last, when it was kept; -1 */
    struct check_options options;
};

/* Findings of one rule shown before the rest are only counted. */
#define SHOWN_PER_RULE 3

/* Adds a finding of rule `rule` (an id of rules.h); takes `message` and
 * `consequence` (from text_printf). */
void add_finding(struct findings *findings, const char *rule, const char *source, struct place where, char *message,
                 char *consequence);

/* What lookup `lookup` from `from` answers for the device of the finding
 * added last (`value`, null for nothing); nothing when it was ignored. */
void add_answer(struct findings *findings, const char *lookup, enum source from, const char *value);

/* Takes back the findings from the `mark`th on. */
void drop_findings_from(struct findings *findings, size_t mark);

/* Frees the findings, printed or not. */
void free_findings(struct findings *findings);

/* Whether any error or warning was found. */
int findings_matter(const struct findings *findings);

#endif
