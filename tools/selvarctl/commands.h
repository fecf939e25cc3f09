/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl's commands: one row each, from which the usage text, each
 * command's help, the dispatch and the files --root must find are all
 * derived. */
#ifndef SELVARCTL_COMMANDS_H
#define SELVARCTL_COMMANDS_H

#include "output.h"

/* Exit statuses, and their one table (--help, the man page, the README). */
enum {
    EXIT_FOUND = 0,
    EXIT_NOT_FOUND = 1,
    EXIT_USAGE = 2,
    EXIT_NOT_BUILT = 3,
    EXIT_ROOT = 4,
    EXIT_NOT_DUE = 5,
    EXIT_PROBLEMS = 6
};
extern const char exit_status_text[];

/* The router files a command reads. */
enum { USES_LIST = 1, USES_STORAGE = 2, USES_LINK = 4, USES_TABLE = 8, USES_ACCESS = 16 };
/* The options of a command's own. */
enum { TAKES_FROM = 1, TAKES_VISIBLE = 2, TAKES_NAME = 4, TAKES_ALLOWED = 8 };

enum source { FROM_LIST, FROM_STORAGE, FROM_BOTH };

/* What a command takes as arguments. */
enum arguments { ONE_MAC, OPTIONAL_PATH, DEVICE_AND_STATE, NOTHING };

/* A command line, parsed and checked. */
struct invocation {
    const struct command *command;
    int argc; /* the command's arguments */
    char **argv;
    enum source from;
    int visible;
    const char *name;
    int allowed;
};

struct command {
    const char *name;
    const char *arguments; /* as the usage shows them */
    const char *summary;   /* one line of the usage */
    const char *details;   /* 'selvarctl COMMAND --help', after its usage line */
    unsigned files;        /* USES_*; a lookup's --from narrows list and storage */
    unsigned options;      /* TAKES_* */
    enum arguments takes;
    int (*run)(struct output *out, const struct invocation *call);
};

extern const struct command commands[];
extern const int command_count;

/* The command of that name, or null. */
const struct command *find_command(const char *name);

/* The router files `call` reads, as --root names them: `needed` gets them,
 * null-terminated (room for 6). */
void files_needed(const struct invocation *call, const char **needed);

/* The usage (--help), and one command's help. */
void print_usage(void);
void print_command_help(const struct command *command);

#endif
