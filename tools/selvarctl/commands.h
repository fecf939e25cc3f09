/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl's commands: one row each, from which the usage text, each
 * command's help, the dispatch and the files --root must find are all
 * derived. */
#ifndef SELVARCTL_COMMANDS_H
#define SELVARCTL_COMMANDS_H

#include "output.h"

#include "exits.h"
#include "lookups.h"

/* The router files a command reads. */
enum { USES_LIST = 1, USES_STORAGE = 2, USES_LINK = 4, USES_TABLE = 8, USES_ACCESS = 16 };
/* The options of a command's own, each a bit of TAKES_* and a name: one
 * list, so that the names follow the bits. */
#define SELVARCTL_COMMAND_OPTIONS(X) \
    X(FROM, "--from")                \
    X(VISIBLE, "--visible")          \
    X(NAME, "--name")                \
    X(ALLOWED, "--allowed")          \
    X(COLOR, "--color")              \
    X(ALL, "--all")                  \
    X(IGNORE, "--ignore")            \
    X(RULES, "--rules")
#define SELVARCTL_OPTION_BIT(option, name) TAKES_BIT_##option,
enum { SELVARCTL_COMMAND_OPTIONS(SELVARCTL_OPTION_BIT) TAKES_BIT_COUNT };
#define SELVARCTL_OPTION_MASK(option, name) TAKES_##option = 1 << TAKES_BIT_##option,
enum { SELVARCTL_COMMAND_OPTIONS(SELVARCTL_OPTION_MASK) };

enum color_when { COLOR_AUTO, COLOR_ALWAYS, COLOR_NEVER };
/* --ignore given more often is a usage error. */
#define IGNORED_MAX 16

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
    /* check's */
    enum color_when color;
    int all, rules;
    const char *ignored[IGNORED_MAX];
    int ignored_count;
    const char *root; /* --root DIR, or null */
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
