/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#include "rules.h"

#include <string.h>

/* Expands SELVARCTL_RULES into a table searched in order by exact id; severity names must keep
   enum severity's order. */
const char *const severity_names[SEVERITY_COUNT] = {"error", "warning", "note"};

/* Pasting makes a row's ERROR into SEVERITY_ERROR, an index into severity_names. */
#define SELVARCTL_RULE_ROW(id, severity, finds) {id, SEVERITY_##severity, finds},
const struct rule rules[RULE_COUNT] = {SELVARCTL_RULES(SELVARCTL_RULE_ROW)};
const int rule_count = RULE_COUNT;

const struct rule *find_rule(const char *id) {
    for (int i = 0; i < rule_count; ++i) {
        if (strcmp(rules[i].id, id) == 0) return &rules[i];
    }
    return NULL;
}
