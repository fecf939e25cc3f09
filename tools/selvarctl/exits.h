/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl's exit statuses, and their one table (--help, the man page,
 * the README). */
#ifndef SELVARCTL_EXITS_H
#define SELVARCTL_EXITS_H

enum {
    EXIT_FOUND = 0,
    EXIT_NOT_FOUND = 1,
    EXIT_USAGE = 2,
    EXIT_NOT_BUILT = 3,
    EXIT_ROOT = 4,       /* --root could not be set up... */
    EXIT_INCOMPLETE = 4, /* ...or check could not finish: what it found is partial */
    EXIT_NOT_DUE = 5,
    EXIT_PROBLEMS = 6
};
extern const char exit_status_text[];

#endif
