/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Two rules of the reports, in one place for the library and for the
 * tools that explain what it would send. Plain C, so that both can take
 * them. */
#ifndef SELVAR_REPORT_RULES_H
#define SELVAR_REPORT_RULES_H

#include <string.h>

/* The agent and the device table use "--" and "Unknown" for "no name"
 * (those exact texts); the reports send them as the empty text. */
#define SELVAR_PLACEHOLDER_NAMES(X) X("--") X("Unknown")

#define SELVAR_IS_NAMED(placeholder) || strcmp(name, placeholder) == 0
static inline int selvar_is_placeholder_name(const char *name) { return 0 SELVAR_PLACEHOLDER_NAMES(SELVAR_IS_NAMED); }
#undef SELVAR_IS_NAMED

/* "traffic_blocked" of the device-info report: from the caller's access
 * state `allowed` (1 allowed, 0 blocked) as it is, else (-1) from the access
 * control's answer `status`, where only 0 (blocked) blocks. */
static inline int selvar_traffic_blocked(int allowed, int status) {
    if (allowed != -1) return allowed ^ 1;
    return status == 0 ? 1 : 0;
}

#endif
