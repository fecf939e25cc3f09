/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl check: one pass over what the library reads (the agent's device
 * list, the storage file, the lease link), each problem found reported with
 * its place, the rule and what it does to the library's answers. The rules
 * are the library's own readers' (readers/readers.h), so that every finding
 * is true of the answers it gives. */
#ifndef SELVARCTL_CHECK_H
#define SELVARCTL_CHECK_H

#include "findings.h"
#include "output.h"

/* Everything check reads, into `findings` (zeroed but for its options). */
void check_files(struct findings *findings);

/* The command: exit status 6 when an error or a warning is found, 4 when
 * the check could not finish. */
int check_router(struct output *out, const struct check_options *options);

#endif
