/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl: the library's 17 functions from the shell, for trying it
 * before it is on a router, for asking it questions on one, and for asking
 * them on a desk of a copy of a router's files (--root).
 * Written in C so that it runs on routers without a C++ runtime. */
#define _GNU_SOURCE
#include "commands.h"
#include "lookups.h"
#include "output.h"
#include "root.h"
#include "check/rules.h"

#include <cjson/cJSON.h>
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifndef SELVARCTL_VERSION
#define SELVARCTL_VERSION "unknown"
#endif

/* One line on standard error: what is wrong, and where to read more. */
static int usage_error(const char *message, const char *argument) {
    fprintf(stderr, "selvarctl: %s%s%s (see 'selvarctl --help')\n", message, argument ? ": " : "",
            argument ? argument : "");
    return EXIT_USAGE;
}

/* Whether `text` is a decimal integer as written: an optional "-" and
 * digits, nothing else (no blank, no "+"). */
static int is_integer_text(const char *text) {
    if (*text == '-') ++text;
    if (*text == '\0') return 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') return 0;
    }
    return 1;
}

/* A whole decimal int, written strictly. */
static int parse_int(const char *text, int *value) {
    if (text == NULL || !is_integer_text(text)) return 0;
    char *end = NULL;
    errno = 0;
    const long parsed = strtol(text, &end, 10);
    if (errno != 0 || parsed < -2147483647L - 1 || parsed > 2147483647L) return 0;
    *value = (int)parsed;
    return 1;
}

enum {
    OPTION_ROOT = 256,
    OPTION_VERSION,
    OPTION_FROM,
    OPTION_VISIBLE,
    OPTION_NAME,
    OPTION_ALLOWED,
    OPTION_COLOR,
    OPTION_ALL,
    OPTION_IGNORE,
    OPTION_RULES
};

static const struct option long_options[] = {
    {"root", required_argument, NULL, OPTION_ROOT},
    {"json", no_argument, NULL, 'j'},
    {"pretty", no_argument, NULL, 'p'},
    {"quiet", no_argument, NULL, 'q'},
    {"help", no_argument, NULL, 'h'},
    {"version", no_argument, NULL, OPTION_VERSION},
    {"from", required_argument, NULL, OPTION_FROM},
    {"visible", no_argument, NULL, OPTION_VISIBLE},
    {"name", required_argument, NULL, OPTION_NAME},
    {"allowed", required_argument, NULL, OPTION_ALLOWED},
    {"color", optional_argument, NULL, OPTION_COLOR},
    {"all", no_argument, NULL, OPTION_ALL},
    {"ignore", required_argument, NULL, OPTION_IGNORE},
    {"rules", no_argument, NULL, OPTION_RULES},
    {NULL, 0, NULL, 0},
};

/* What a missing option argument should have been. */
static const char *value_of(int option) {
    switch (option) {
    case OPTION_ROOT: return "--root needs a DIR";
    case OPTION_FROM: return "--from needs list, storage or both";
    case OPTION_NAME: return "--name needs a NAME";
    case OPTION_ALLOWED: return "--allowed needs 1, 0 or -1";
    case OPTION_IGNORE: return "--ignore needs a RULE";
    default: return "an option needs a value";
    }
}

struct settings {
    const char *root;
    int json, pretty, quiet, help, version;
    unsigned given; /* TAKES_* of the options given */
};

/* What is wrong with the option `given`: a value for one that takes
 * none, a prefix of several, or no such option. */
static int option_error(const char *given) {
    const size_t length = strcspn(given, "=");
    if (strncmp(given, "--", 2) != 0) return usage_error("unknown option", given);
    char matches[128] = "";
    const char *matched = NULL;
    int count = 0;
    for (const struct option *option = long_options; option->name != NULL; ++option) {
        if (strncmp(option->name, given + 2, length - 2) != 0) continue;
        if (given[length] == '=' && option->has_arg == no_argument && strlen(option->name) == length - 2) {
            fprintf(stderr, "selvarctl: --%s takes no value: %s (see 'selvarctl --help')\n", option->name, given);
            return EXIT_USAGE;
        }
        snprintf(matches + strlen(matches), sizeof matches - strlen(matches), "%s--%s", count ? ", " : "",
                 option->name);
        matched = option->name;
        ++count;
    }
    if (count > 1) {
        fprintf(stderr, "selvarctl: %.*s is ambiguous: %s (see 'selvarctl --help')\n", (int)length, given, matches);
        return EXIT_USAGE;
    }
    if (count == 1 && given[length] == '=') {
        fprintf(stderr, "selvarctl: --%s takes no value: %s (see 'selvarctl --help')\n", matched, given);
        return EXIT_USAGE;
    }
    return usage_error("unknown option", given);
}

/* Options anywhere on the line, "--" ends them. EXIT_FOUND when parsed
 * (the arguments left begin at optind), else the exit status. */
static int parse_options(int argc, char **argv, struct settings *settings, struct invocation *call) {
    opterr = 0;
    int option;
    while ((option = getopt_long(argc, argv, ":jpqh", long_options, NULL)) != -1) {
        switch (option) {
        case OPTION_ROOT: settings->root = optarg; break;
        case 'j': settings->json = 1; break;
        case 'p': settings->pretty = 1; break;
        case 'q': settings->quiet = 1; break;
        case 'h': settings->help = 1; break;
        case OPTION_VERSION: settings->version = 1; break;
        case OPTION_FROM:
            settings->given |= TAKES_FROM;
            /* getopt sets optarg for an option that requires one. */
            if (strcmp(optarg, "list") == 0) call->from = FROM_LIST;  // NOLINT(clang-analyzer-core.NonNullParamChecker)
            else if (strcmp(optarg, "storage") == 0) call->from = FROM_STORAGE;
            else if (strcmp(optarg, "both") == 0) call->from = FROM_BOTH;
            else return usage_error("--from takes list, storage or both, not", optarg);
            break;
        case OPTION_VISIBLE:
            settings->given |= TAKES_VISIBLE;
            call->visible = 1;
            break;
        case OPTION_NAME:
            settings->given |= TAKES_NAME;
            call->name = optarg;
            break;
        case OPTION_ALLOWED:
            settings->given |= TAKES_ALLOWED;
            if (!parse_int(optarg, &call->allowed) || call->allowed < -1 || call->allowed > 1)
                return usage_error("--allowed takes 1, 0 or -1, not", optarg);
            break;
        case OPTION_COLOR:
            settings->given |= TAKES_COLOR;
            if (optarg == NULL || strcmp(optarg, "auto") == 0) call->color = COLOR_AUTO;
            else if (strcmp(optarg, "always") == 0) call->color = COLOR_ALWAYS;
            else if (strcmp(optarg, "never") == 0) call->color = COLOR_NEVER;
            else return usage_error("--color takes auto, always or never, not", optarg);
            break;
        case OPTION_ALL:
            settings->given |= TAKES_ALL;
            call->all = 1;
            break;
        case OPTION_IGNORE:
            settings->given |= TAKES_IGNORE;
            if (find_rule(optarg) == NULL)
                return usage_error("--ignore: no such rule (see 'selvarctl check --rules')", optarg);
            if (call->ignored_count == IGNORED_MAX) return usage_error("--ignore given too often", optarg);
            call->ignored[call->ignored_count++] = optarg;
            break;
        case OPTION_RULES:
            settings->given |= TAKES_RULES;
            call->rules = 1;
            break;
        case ':': return usage_error(value_of(optopt), NULL);
        default: return option_error(argv[optind - 1]);
        }
    }
    return EXIT_FOUND;
}

/* Whether `given` is a long option that takes its value as the next
 * argument ("--allowed -1"): that value is getopt's to take. */
static int takes_next_argument(const char *given) {
    if (strncmp(given, "--", 2) != 0 || strchr(given, '=') != NULL || given[2] == '\0') return 0;
    for (const struct option *option = long_options; option->name != NULL; ++option) {
        /* A prefix, as getopt takes abbreviations: strncmp stops at the name's end. */
        if (option->has_arg == required_argument &&
            strncmp(option->name, given + 2, strlen(given + 2)) == 0)  // NOLINT(bugprone-not-null-terminated-result)
            return 1;
    }
    return 0;
}

/* A negative number among the arguments is a value ("online 5 -1"), not
 * an option: while getopt parses, it is shown without its "-", and given
 * it back after. `hidden` (argc entries) keeps which. */
static void hide_negative_numbers(int argc, char **argv, char **hidden) {
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (argv[i][0] == '-' && is_integer_text(argv[i]) && !takes_next_argument(argv[i - 1])) {
            argv[i] += 1;
            hidden[i] = argv[i];
        }
    }
}
static void restore_negative_numbers(int argc, char **argv, char *const *hidden) {
    for (int i = optind; i < argc; ++i) {
        for (int j = 1; j < argc; ++j) {
            if (hidden[j] != NULL && argv[i] == hidden[j]) argv[i] -= 1;
        }
    }
}

#define SELVARCTL_OPTION_NAME(option, name) name,
static const char *const option_names[TAKES_BIT_COUNT] = {SELVARCTL_COMMAND_OPTIONS(SELVARCTL_OPTION_NAME)};

/* The command's own arguments and options, checked before anything is
 * read or sent. */
static int check_call(const struct invocation *call, unsigned given) {
    const struct command *command = call->command;
    for (unsigned i = 0; i < TAKES_BIT_COUNT; ++i) {
        if ((given & (1u << i)) && !(command->options & (1u << i))) {
            fprintf(stderr, "selvarctl: %s does not go with %s (see 'selvarctl %s --help')\n", option_names[i],
                    command->name, command->name);
            return EXIT_USAGE;
        }
    }
    int number;
    switch (command->takes) {
    case ONE_MAC:
        if (call->argc == 0) return usage_error("missing MAC", NULL);
        if (call->argc > 1) return usage_error("one MAC only; extra argument", call->argv[1]);
        if (!is_mac_text(call->argv[0])) {
            fprintf(stderr, "selvarctl: not a MAC: '%s'\n", call->argv[0]);
            return EXIT_USAGE;
        }
        break;
    case OPTIONAL_PATH:
        if (call->argc > 1) return usage_error("one PATH only; extra argument", call->argv[1]);
        break;
    case DEVICE_AND_STATE:
        if (call->argc != 2) return usage_error("online takes DEVICE and 1|0", NULL);
        if (!parse_int(call->argv[0], &number)) return usage_error("DEVICE is not a number", call->argv[0]);
        if (!parse_int(call->argv[1], &number)) return usage_error("the state is not a number", call->argv[1]);
        break;
    case NOTHING:
        if (call->argc > 0) return usage_error("check takes no argument", call->argv[0]);
        break;
    }
    return EXIT_FOUND;
}

int main(int argc, char **argv) {
    /* The library prints its lines on standard output, the stand-ins on
     * standard error: line buffering keeps them in order in a pipe. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    struct settings settings = {NULL, 0, 0, 0, 0, 0, 0};
    struct invocation call = {NULL, 0, NULL, FROM_BOTH, 0, NULL, -1, COLOR_AUTO, 0, 0, {NULL}, 0, NULL};
    char **hidden = calloc((size_t)argc + 1, sizeof *hidden);
    if (hidden == NULL) return EXIT_NOT_BUILT;
    hide_negative_numbers(argc, argv, hidden);
    const int parsed = parse_options(argc, argv, &settings, &call);
    restore_negative_numbers(argc, argv, hidden);
    free(hidden);
    if (parsed != EXIT_FOUND) return parsed;
    const char *name = optind < argc ? argv[optind] : NULL;
    /* "help COMMAND" is "COMMAND --help". */
    if (name != NULL && strcmp(name, "help") == 0) {
        settings.help = 1;
        optind += 1;
        name = optind < argc ? argv[optind] : NULL;
    }
    if (settings.version) {
        printf("selvarctl %s\n", SELVARCTL_VERSION);
        return EXIT_FOUND;
    }
    if (name == NULL) {
        if (settings.help) {
            print_usage();
            return EXIT_FOUND;
        }
        return usage_error("missing COMMAND", NULL);
    }
    call.command = find_command(name);
    if (call.command == NULL) return usage_error("unknown command", name);
    if (settings.help) {
        print_command_help(call.command);
        return EXIT_FOUND;
    }
    if (settings.pretty && !settings.json) return usage_error("--pretty goes with --json", NULL);
    call.argc = argc - optind - 1;
    call.argv = argv + optind + 1;
    const int checked = check_call(&call, settings.given);
    if (checked != EXIT_FOUND) return checked;

    call.root = settings.root;
    if (settings.root != NULL && !call.rules) {
        const char *needed[8];
        files_needed(&call, needed);
        if (enter_root(settings.root, needed) != 0) return EXIT_ROOT;
    }
    struct output out = {settings.json, settings.pretty, settings.quiet, NULL, -1};
    if (out.json) {
        out.document = cJSON_CreateObject();
        answer_text(&out, "command", name);
    }
    const int status = call.command->run(&out, &call);
    answer_number(&out, "exit", status);
    return output_finish(&out, status);
}
