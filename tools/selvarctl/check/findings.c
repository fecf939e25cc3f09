/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The findings of one check, kept as they are found. */
#define _POSIX_C_SOURCE 200809L
#include "findings.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Collects findings in one growing array, with counts per severity that decide whether the run
   matters. add_finding appends an entry and leaves its index in last_kept; the add_answer calls
   for that entry must come before the next add_finding, because they attach to this index. An
   ignored or failed finding leaves it at -1, so its answers are dropped without the caller having
   to check. */
static int is_ignored(const struct findings *findings, const struct rule *rule) {
    for (int i = 0; i < findings->options.ignored_count; ++i) {
        if (strcmp(findings->options.ignored[i], rule->id) == 0) return 1;
    }
    return 0;
}

/* Owns message and consequence from the call on, null or not, and frees them on each path that
   returns. The entry keeps its own copies of them and of the strings in where, so the caller's
   strings need not last. source is stored as a bare pointer and must outlive the findings. */
void add_finding(struct findings *findings, const char *rule_id, const char *source, struct place where, char *message,
                 char *consequence) {
    const struct rule *rule = find_rule(rule_id);
    if (rule == NULL) {
        fprintf(stderr, "selvarctl: no rule %s\n", rule_id); /* a fault of check's own */
        abort();
    }
    findings->last_kept = -1;
    if (is_ignored(findings, rule)) {
        findings->ignored += 1;
        free(message);
        free(consequence);
        return;
    }
    struct finding *items = grow_array(findings->items, &findings->capacity, findings->count, sizeof *items);
    /* Kept at once: realloc may have moved the findings so far. */
    if (items != NULL) findings->items = items;
    if (items == NULL || message == NULL || consequence == NULL) {
        findings->out_of_memory = 1;
        free(message);
        free(consequence);
        return;
    }
    where.did = visible_copy(where.did);
    where.path = visible_copy(where.path);
    where.mac = visible_copy(where.mac);
    char *shown_message = visible_copy(message), *shown_consequence = visible_copy(consequence);
    free(message);
    free(consequence);
    if (shown_message == NULL || shown_consequence == NULL) findings->out_of_memory = 1;
    findings->last_kept = (long)findings->count;
    findings->items[findings->count++] =
        (struct finding){rule, source, where, shown_message, shown_consequence, {{NULL, FROM_BOTH, NULL}}, 0};
    findings->by_severity[rule->severity] += 1;
}

void add_answer(struct findings *findings, const char *lookup, enum source from, const char *value) {
    /* The second test covers zeroed findings and a drop: with last_kept 4 and count cut to 3,
       index 4 is no longer a finding. */
    if (findings->last_kept < 0 || (size_t)findings->last_kept >= findings->count) return;
    struct finding *finding = &findings->items[findings->last_kept];
    if (finding->answer_count == ANSWERS_MAX) return;
    char *copy = value != NULL ? strdup(value) : NULL;
    if (value != NULL && copy == NULL) {
        findings->out_of_memory = 1;
        return;
    }
    finding->answers[finding->answer_count++] = (struct answer){lookup, from, copy};
}

static void free_finding(struct finding *finding) {
    for (int i = 0; i < finding->answer_count; ++i) free(finding->answers[i].value);
    free(finding->message);
    free(finding->consequence);
    free((char *)finding->where.did);
    free((char *)finding->where.path);
    free((char *)finding->where.mac);
}

/* mark is an earlier count: with 5 findings, mark 3 frees indexes 3 and 4, while a mark of 5 or
   more changes nothing. The severity counts fall too, so dropped findings no longer sway
   findings_matter. */
void drop_findings_from(struct findings *findings, size_t mark) {
    for (size_t i = mark; i < findings->count; ++i) {
        findings->by_severity[findings->items[i].rule->severity] -= 1;
        free_finding(&findings->items[i]);
    }
    if (mark < findings->count) findings->count = mark;
}

int findings_matter(const struct findings *findings) {
    return findings->by_severity[SEVERITY_ERROR] + findings->by_severity[SEVERITY_WARNING] > 0;
}

void free_findings(struct findings *findings) {
    for (size_t i = 0; i < findings->count; ++i) free_finding(&findings->items[i]);
    free(findings->items);
    findings->items = NULL;
    findings->count = findings->capacity = 0;
}
