/* selvarctl: the library's 17 functions from the shell, for trying it
 * before it is on a router, for asking it questions on one, and for asking
 * them on a desk of a copy of a router's files (--root).
 * Written in C so that it runs on routers without a C++ runtime. */
#include "explain.h"
#include "lookups.h"
#include "output.h"
#include "root.h"
#include "selvar.h"
#include "selvar/outside.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { EXIT_FOUND = 0, EXIT_NOT_FOUND = 1, EXIT_USAGE = 2, EXIT_NOT_BUILT = 3, EXIT_ROOT = 4 };

#ifndef SELVARCTL_VERSION
#define SELVARCTL_VERSION "unknown"
#endif

static const char usage_text[] =
    "usage: selvarctl [--root DIR] [--json|-j] [-q] COMMAND [ARGUMENTS]\n"
    "       selvarctl --version | --help\n"
    "\n"
    "commands:\n"
    "  explain MAC                            where the device's id and attributes come from, and\n"
    "                                         what a device-info report for it would send\n"
    "  source-of-truth [PATH]                 is the router the agent's source of device state?\n"
    "  online DEVICE 1|0                      report a device of the device table on- or offline\n"
    "  report MAC [--name NAME] [--allowed 1|0|-1]\n"
    "                                         report a device's id, name and traffic state\n"
    "  id MAC [--from list|storage|both]      the device's agent id\n"
    "  name|os|type|vendor|model MAC [--from list|storage|both] [--visible]\n"
    "                                         one attribute the agent knows\n"
    "  device MAC                             the device's record in the agent's device list\n"
    "\n"
    "options:\n"
    "  --root DIR   answer from DIR, a copy of a router's files: DIR/opt/vorlex/etc/device_list.json\n"
    "               (the agent's device list), DIR/opt/vorlex/etc/storage.data, the link\n"
    "               DIR/opt/vorlex/bin/vxleases, DIR/tmp/devices.json, DIR/tmp/ac_mac_list. They are\n"
    "               seen at /opt and /tmp in a private mount namespace; DIR is only read.\n"
    "  --json, -j   print one JSON document: values exactly as the library gave them\n"
    "  -q           send the library's diagnostic lines nowhere\n"
    "\n"
    "Standard output carries the answer and, without --json or -q, the library's own\n"
    "diagnostic lines, as the library prints them; with --json those go to standard error.\n"
    "Standard error carries selvarctl's errors and the stand-ins' messages.\n"
    "\n"
    "Exit status: 0 found or sent, 1 not found, 2 wrong arguments, 3 the report could not\n"
    "be built (nothing sent), 4 --root could not be set up.\n"
    "'selvarctl COMMAND --help' explains a command.\n";

struct command_help {
    const char *name;
    const char *text;
};

static const struct command_help helps[] = {
    {"explain",
     "usage: selvarctl explain MAC\n"
     "One row for the id and each attribute: the value in the device list (under its member\n"
     "name), the value in the storage file (under its key) and the answer of the lookup with\n"
     "fallback, with a note where the answer is not what one might expect; then what a\n"
     "device-info report for MAC would send (nothing is sent).\n"
     "Exit status 0 when either source knows the device, 1 when neither does.\n"},
    {"source-of-truth",
     "usage: selvarctl source-of-truth [PATH]\n"
     "Checks whether PATH (default /opt/vorlex/bin/vxleases) is a link to \"vxleases-ov\".\n"
     "Exit status 0 when it is, 1 when it is not.\n"},
    {"online",
     "usage: selvarctl online DEVICE 1|0\n"
     "Reports device DEVICE (a selector of the router's device table) online (1) or offline\n"
     "(any other number), when the router is the agent's source of truth.\n"
     "Exit status 0 when sent or not due, 3 when the report could not be built.\n"},
    {"report",
     "usage: selvarctl report MAC [--name NAME] [--allowed 1|0|-1]\n"
     "Reports the device's agent id, NAME (default: the agent's display name) and whether its\n"
     "traffic is blocked: --allowed 1 allowed, 0 blocked, -1 (default) ask the access control.\n"
     "Exit status 0 when sent, 3 when the report could not be built.\n"},
    {"id",
     "usage: selvarctl id MAC [--from list|storage|both] [--visible]\n"
     "Prints the device's agent id from the device list, the storage file, or both in that\n"
     "order (default). Exit status 1 and nothing printed when no id is found.\n"},
    {"attribute",
     "usage: selvarctl name|os|type|vendor|model MAC [--from list|storage|both] [--visible]\n"
     "Prints one attribute from the device list, the storage file, or both in that order\n"
     "(default), exactly as stored: a value from the storage file keeps its line end, and a\n"
     "line end is added only to a value that has none. --visible shows control characters\n"
     "as \\n, \\r, \\t or \\xHH (and a backslash as \\\\), then one line end.\n"
     "Exit status 1 and nothing printed when the attribute is not found.\n"},
    {"device",
     "usage: selvarctl device MAC\n"
     "Prints the device's record from the agent's device list as JSON.\n"
     "Exit status 1 and nothing printed when the list has no such device.\n"},
};

static int usage_error(const char *message, const char *argument) {
    fprintf(stderr, "selvarctl: %s%s%s\n", message, argument ? ": " : "", argument ? argument : "");
    fprintf(stderr, "Try 'selvarctl --help'.\n");
    return EXIT_USAGE;
}

static int show_help(const char *name) {
    for (size_t i = 0; i < sizeof helps / sizeof helps[0]; ++i) {
        if (strcmp(helps[i].name, name) == 0) {
            fputs(helps[i].text, stdout);
            return EXIT_FOUND;
        }
    }
    fputs(usage_text, stdout);
    return EXIT_FOUND;
}

static int wants_help(int argc, char **argv) {
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return 1;
    }
    return 0;
}

/* A whole decimal int, nothing before or after it. */
static int parse_int(const char *text, int *value) {
    char *end = NULL;
    const long parsed = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) return 0;
    *value = (int)parsed;
    return 1;
}

enum source { FROM_LIST, FROM_STORAGE, FROM_BOTH };
static const char *const source_names[] = {"list", "storage", "both"};

struct lookup_options {
    const char *mac;
    enum source from;
    int visible;
};

static int parse_lookup(int argc, char **argv, struct lookup_options *options) {
    options->mac = NULL;
    options->from = FROM_BOTH;
    options->visible = 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--from") == 0) {
            if (++i == argc) return usage_error("--from needs list, storage or both", NULL);
            if (strcmp(argv[i], "list") == 0) options->from = FROM_LIST;
            else if (strcmp(argv[i], "storage") == 0) options->from = FROM_STORAGE;
            else if (strcmp(argv[i], "both") == 0) options->from = FROM_BOTH;
            else return usage_error("--from takes list, storage or both, not", argv[i]);
        } else if (strcmp(argv[i], "--visible") == 0) {
            options->visible = 1;
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return usage_error("unknown option", argv[i]);
        } else if (options->mac == NULL) {
            options->mac = argv[i];
        } else {
            return usage_error("one MAC only; extra argument", argv[i]);
        }
    }
    if (options->mac == NULL) return usage_error("missing MAC", NULL);
    return -1;
}

static int finish_lookup(struct output *out, const struct lookup_options *options, const char *value) {
    const int found = value[0] != '\0';
    answer_text(out, "mac", options->mac);
    answer_text(out, "from", source_names[options->from]);
    answer_bool(out, "found", found);
    answer_text(out, "value", found ? value : NULL);
    if (found && !out->json) print_value(value, options->visible);
    return found ? EXIT_FOUND : EXIT_NOT_FOUND;
}

static int command_id(struct output *out, int argc, char **argv) {
    struct lookup_options options;
    const int bad = parse_lookup(argc, argv, &options);
    if (bad >= 0) return bad;
    char value[VALUE_SIZE] = "";
    unsigned char octets[6];
    if (options.from == FROM_STORAGE && !parse_octets(options.mac, octets))
        return usage_error("not a MAC (aa:bb:cc:dd:ee:ff)", options.mac);
    library_begin(out);
    if (options.from == FROM_LIST) get_device_info_from_vxApi(options.mac, value, sizeof value, "did");
    else if (options.from == FROM_STORAGE) get_device_id_from_vxStorage(octets, value);
    else get_device_id_from_vxcloud(options.mac, value, sizeof value);
    library_end(out);
    return finish_lookup(out, &options, value);
}

static int command_attribute(struct output *out, const struct attribute *attribute, int argc, char **argv) {
    struct lookup_options options;
    const int bad = parse_lookup(argc, argv, &options);
    if (bad >= 0) return bad;
    char value[VALUE_SIZE] = "";
    library_begin(out);
    if (options.from == FROM_LIST)
        get_device_info_from_vxApi(options.mac, value, sizeof value, attribute->list_member);
    else if (options.from == FROM_STORAGE)
        attribute->stored(options.mac, value, sizeof value);
    else
        attribute->with_fallback(options.mac, value, sizeof value);
    library_end(out);
    return finish_lookup(out, &options, value);
}

static int command_source_of_truth(struct output *out, int argc, char **argv) {
    if (argc > 1) return usage_error("one PATH only; extra argument", argv[1]);
    const char *path = argc == 1 ? argv[0] : "/opt/vorlex/bin/vxleases";
    library_begin(out);
    const int answer = selvar_source_of_truth_is_orvanta(path);
    library_end(out);
    answer_text(out, "path", path);
    answer_number(out, "answer", answer);
    return answer == 1 ? EXIT_FOUND : EXIT_NOT_FOUND;
}

static int report_result(struct output *out, int result) {
    answer_number(out, "result", result);
    if (result == 0) return EXIT_FOUND;
    fprintf(stderr, "selvarctl: the report could not be built; nothing was sent\n");
    return EXIT_NOT_BUILT;
}

static int command_online(struct output *out, int argc, char **argv) {
    int device, online;
    if (argc != 2) return usage_error("online takes DEVICE and 1|0", NULL);
    if (!parse_int(argv[0], &device)) return usage_error("DEVICE is not a number", argv[0]);
    if (!parse_int(argv[1], &online)) return usage_error("the state is not a number", argv[1]);
    library_begin(out);
    const int result = selvar_set_online_status(device, online);
    library_end(out);
    answer_number(out, "device", device);
    answer_number(out, "online", online);
    return report_result(out, result);
}

static int command_report(struct output *out, int argc, char **argv) {
    const char *mac = NULL, *name = NULL;
    int allowed = -1;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--name") == 0) {
            if (++i == argc) return usage_error("--name needs a NAME", NULL);
            name = argv[i];
        } else if (strcmp(argv[i], "--allowed") == 0) {
            if (++i == argc) return usage_error("--allowed needs 1, 0 or -1", NULL);
            if (!parse_int(argv[i], &allowed) || allowed < -1 || allowed > 1)
                return usage_error("--allowed takes 1, 0 or -1, not", argv[i]);
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            return usage_error("unknown option", argv[i]);
        } else if (mac == NULL) {
            mac = argv[i];
        } else {
            return usage_error("one MAC only; extra argument", argv[i]);
        }
    }
    if (mac == NULL) return usage_error("missing MAC", NULL);
    library_begin(out);
    const int result = update_device_info_to_selvar_portal(mac, name, allowed);
    library_end(out);
    answer_text(out, "mac", mac);
    answer_text(out, "name", name);
    answer_number(out, "allowed", allowed);
    return report_result(out, result);
}

static int command_device(struct output *out, int argc, char **argv) {
    if (argc != 1) return usage_error(argc == 0 ? "missing MAC" : "one MAC only", NULL);
    char *text = NULL;
    library_begin(out);
    const int status = vx_box_get_devices(0, &text);
    cJSON *devices = status == 0 && text != NULL ? cJSON_Parse(text) : NULL;
    free(text);
    cJSON *record = get_devJson_obj_by_mac(argv[0], devices);
    library_end(out);
    answer_text(out, "mac", argv[0]);
    answer_bool(out, "found", record != NULL);
    if (out->json) {
        answer_item(out, "record", record != NULL ? cJSON_Duplicate(record, 1) : cJSON_CreateNull());
    } else if (record != NULL) {
        char *printed = cJSON_Print(record);
        if (printed != NULL) puts(printed);
        cJSON_free(printed);
    }
    cJSON_Delete(devices);
    return record != NULL ? EXIT_FOUND : EXIT_NOT_FOUND;
}

static int command_explain(struct output *out, int argc, char **argv) {
    if (argc != 1) return usage_error(argc == 0 ? "missing MAC" : "one MAC only", NULL);
    return explain_device(out, argv[0]);
}

/* The router files a command reads, for --root to check before it starts. */
static void needed_files(const char *command, int argc, char **argv, const char **needed) {
    int count = 0;
    int list = 0, storage = 0, access = 0, link = 0, table = 0;
    const char *from = "both";
    for (int i = 0; i + 1 < argc; ++i) {
        if (strcmp(argv[i], "--from") == 0) from = argv[i + 1];
    }
    if (strcmp(command, "source-of-truth") == 0) {
        link = argc == 0;
    } else if (strcmp(command, "online") == 0) {
        link = table = 1;
    } else if (strcmp(command, "report") == 0 || strcmp(command, "explain") == 0) {
        list = storage = access = 1;
    } else if (strcmp(command, "device") == 0) {
        list = 1;
    } else {
        list = strcmp(from, "storage") != 0;
        storage = strcmp(from, "list") != 0;
    }
    if (list) needed[count++] = ROOT_DEVICE_LIST;
    if (storage) needed[count++] = ROOT_STORAGE_FILE;
    if (link) needed[count++] = ROOT_LEASE_LINK;
    if (table) needed[count++] = ROOT_DEVICE_TABLE;
    if (access) needed[count++] = ROOT_AC_LIST;
    needed[count] = NULL;
}

struct global_options {
    const char *root;
    int json, quiet, version;
};

/* Takes --root DIR, --json/-j, -q, --version wherever they stand, but not
 * from the values of a command's own options. What is left goes back in
 * argv; returns its count, or -1 on a usage error. */
static int take_global_options(int argc, char **argv, struct global_options *globals) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        const char *arg = argv[i];
        if (strcmp(arg, "--root") == 0) {
            if (i + 1 == argc) return usage_error("--root needs a DIR", NULL), -1;
            globals->root = argv[++i];
        } else if (strcmp(arg, "--json") == 0 || strcmp(arg, "-j") == 0) {
            globals->json = 1;
        } else if (strcmp(arg, "-q") == 0) {
            globals->quiet = 1;
        } else if (strcmp(arg, "--version") == 0) {
            globals->version = 1;
        } else {
            argv[kept++] = argv[i];
            if ((strcmp(arg, "--name") == 0 || strcmp(arg, "--from") == 0 || strcmp(arg, "--allowed") == 0) &&
                i + 1 < argc)
                argv[kept++] = argv[++i];
        }
    }
    return kept;
}

struct command {
    const char *name;
    int (*run)(struct output *out, int argc, char **argv);
};

static const struct command commands[] = {
    {"explain", command_explain}, {"source-of-truth", command_source_of_truth},
    {"online", command_online},   {"report", command_report},
    {"id", command_id},           {"device", command_device},
};

/* The command of that name, or null: then it may be an attribute's. */
static const struct command *find_command(const char *name) {
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; ++i) {
        if (strcmp(commands[i].name, name) == 0) return &commands[i];
    }
    return NULL;
}

static int run_command(struct output *out, const char *name, int argc, char **argv) {
    const struct command *command = find_command(name);
    if (command != NULL) return command->run(out, argc, argv);
    return command_attribute(out, find_attribute(name), argc, argv);
}

int main(int argc, char **argv) {
    /* The library prints its lines on standard output, the stand-ins on
     * standard error: line buffering keeps them in order in a pipe. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    struct global_options globals = {NULL, 0, 0, 0};
    const int count = take_global_options(argc - 1, argv + 1, &globals);
    if (count < 0) return EXIT_USAGE;
    if (globals.version) {
        printf("selvarctl %s\n", SELVARCTL_VERSION);
        return EXIT_FOUND;
    }
    if (count < 1) return usage_error("missing COMMAND", NULL);
    const char *command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0 || strcmp(command, "help") == 0) {
        fputs(usage_text, stdout);
        return EXIT_FOUND;
    }
    int rest_count = count - 1;
    char **rest = argv + 2;
    if (wants_help(rest_count, rest)) return show_help(find_attribute(command) ? "attribute" : command);
    if (find_command(command) == NULL && find_attribute(command) == NULL)
        return usage_error("unknown command", command);
    if (globals.root != NULL) {
        const char *needed[8];
        needed_files(command, rest_count, rest, needed);
        if (enter_root(globals.root, needed) != 0) return EXIT_ROOT;
    }
    struct output out = {globals.json, globals.quiet, NULL, -1};
    if (out.json) {
        out.document = cJSON_CreateObject();
        answer_text(&out, "command", command);
    }
    const int status = run_command(&out, command, rest_count, rest);
    if (status == EXIT_USAGE) {
        cJSON_Delete(out.document);
        return status;
    }
    answer_number(&out, "exit", status);
    return output_finish(&out, status);
}
