/* selvarctl: the library's 17 functions from the shell, for trying it
 * before it is on a router and for asking it questions on one.
 * Written in C so that it runs on routers without a C++ runtime. */
#include "selvar.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* This prototype is written by hand, so the compiler can't compare it with the agent library's own
   definition; the two must be kept alike. command_device is its user here: it passes scope 0 and
   releases the returned text with free(). */
int vx_box_get_devices(int scope, char **devices); /* the agent's client library */

/* These values are the tool's contract with shell scripts and match the last lines of usage_text.
   They must also stay zero or above, because parse_lookup returns one of them to mean "stop with
   this status" and -1 to mean "carry on". */
enum { EXIT_FOUND = 0, EXIT_NOT_FOUND = 1, EXIT_USAGE = 2 };

/* Values of the device list and the storage file fit in 512 bytes: the
 * storage file is read in pieces of at most 511 characters. */
#define VALUE_SIZE 512

static const char usage_text[] =
    "usage: selvarctl COMMAND [ARGUMENTS]\n"
    "\n"
    "commands:\n"
    "  source-of-truth [PATH]                 is the router the agent's source of device state?\n"
    "  online DEVICE 1|0                      report a device of the device table on- or offline\n"
    "  report MAC [--name NAME] [--allowed 1|0|-1]\n"
    "                                         report a device's id, name and traffic state\n"
    "  id MAC [--from list|storage|both]      the device's agent id\n"
    "  name|os|type|vendor|model MAC [--from list|storage|both] [--visible]\n"
    "                                         one attribute the agent knows\n"
    "  device MAC                             the device's record in the agent's device list\n"
    "\n"
    "Exit status: 0 found or sent, 1 not found or not sent, 2 wrong arguments.\n"
    "'selvarctl COMMAND --help' explains a command.\n";

struct command_help {
    const char *name;
    const char *text;
};

/* The names are what show_help compares with. "attribute" is no command of its own: main passes it
   for name, os, type, vendor and model, so that they share one text. A command added to main
   without an entry here falls back to the general usage text. */
static const struct command_help helps[] = {
    {"source-of-truth",
     "usage: selvarctl source-of-truth [PATH]\n"
     "Checks whether PATH (default /opt/vorlex/bin/vxleases) is a link to \"vxleases-ov\".\n"
     "Exit status 0 when it is, 1 when it is not.\n"},
    {"online",
     "usage: selvarctl online DEVICE 1|0\n"
     "Reports device DEVICE (a selector of the router's device table) online (1) or offline\n"
     "(any other number), when the router is the agent's source of truth.\n"
     "Exit status 0 when sent or not due, 1 when the report could not be built.\n"},
    {"report",
     "usage: selvarctl report MAC [--name NAME] [--allowed 1|0|-1]\n"
     "Reports the device's agent id, NAME (default: the agent's display name) and whether its\n"
     "traffic is blocked: --allowed 1 allowed, 0 blocked, -1 (default) ask the access control.\n"
     "Exit status 0 when sent, 1 when the report could not be built.\n"},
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

/* Prints to standard error, so a script that captures standard output never takes the message for
   a value, and returns the status so that callers can report and leave in one statement. A null
   argument drops the colon as well: "missing MAC" stands alone, while "unknown option" becomes
   "unknown option: --foo". */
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
    /* A name without an entry gets the general text and still status 0, so "selvarctl nonsense
       --help" counts as a request for help and not as a usage error. */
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
    /* The empty text needs its own test: strtol converts nothing and leaves end at the terminator,
       which would otherwise pass as 0. "12x" fails because end stops at the x. The lower bound is
       written as a subtraction because 2147483648 itself doesn't fit a 32-bit long. */
    if (*text == '\0' || *end != '\0' || parsed < -2147483647L - 1 || parsed > 2147483647L) return 0;
    *value = (int)parsed;
    return 1;
}

/* Six octets from "aa:bb:cc:dd:ee:ff", hex digits of either case. */
static int parse_octets(const char *text, unsigned char octets[6]) {
    unsigned values[6];
    char tail;
    /* The count must be exactly 6, since a seventh conversion means text was left over.
       "a:bb:cc:dd:ee:ffx" also has 17 characters, but its one-digit first octet leaves the x for
       tail, so sscanf returns 7 and the text is refused. */
    if (strlen(text) != 17 ||
        sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
               &values[4], &values[5], &tail) != 6)
        return 0;
    for (int i = 0; i < 6; ++i) octets[i] = (unsigned char)values[i];
    return 1;
}

static void print_value(const char *value, int visible) {
    if (!visible) {
        fputs(value, stdout);
        /* Needs a value of at least one character, as the index would otherwise fall before the
           array; finish_lookup turns empty values away first. "x" gets a line end added, while
           "x\n" is printed as it is, so neither ends in a blank line. */
        if (value[strlen(value) - 1] != '\n') putchar('\n');
        return;
    }
    /* Reading the bytes as unsigned keeps those from 0x80 up out of the control-character test,
       where a signed char would be negative and so below 0x20. UTF-8 names therefore pass through
       unchanged. */
    for (const unsigned char *at = (const unsigned char *)value; *at; ++at) {
        if (*at == '\n') fputs("\\n", stdout);
        else if (*at == '\r') fputs("\\r", stdout);
        else if (*at == '\t') fputs("\\t", stdout);
        else if (*at == '\\') fputs("\\\\", stdout);
        else if (*at < 0x20 || *at == 0x7f) printf("\\x%02x", *at);
        else putchar(*at);
    }
    putchar('\n');
}

enum source { FROM_LIST, FROM_STORAGE, FROM_BOTH };

/* Filled by parse_lookup for command_id and command_attribute. mac points into argv and is neither
   copied nor checked for its form there. */
struct lookup_options {
    const char *mac;
    enum source from;
    int visible;
};

/* Returns -1 when the options are usable, otherwise the exit status after the message has been
   printed. Options and MAC may come in either order, and a repeated --from takes the last value
   given. */
static int parse_lookup(int argc, char **argv, struct lookup_options *options) {
    options->mac = NULL;
    options->from = FROM_BOTH;
    options->visible = 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--from") == 0) {
            /* Stepping i here consumes the option's value, so the loop doesn't look at it again as
               a MAC; reaching argc means that the option was the last word. */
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

/* An empty buffer is the sign for "not found". The callers start with value set to "" and don't
   look at the lookup's return value, so a lookup that writes nothing ends in status 1 with nothing
   printed. */
static int finish_lookup(const char *value, int visible) {
    if (value[0] == '\0') return EXIT_NOT_FOUND;
    print_value(value, visible);
    return EXIT_FOUND;
}

static int command_id(int argc, char **argv) {
    struct lookup_options options;
    const int bad = parse_lookup(argc, argv, &options);
    if (bad >= 0) return bad;
    char value[VALUE_SIZE] = "";
    if (options.from == FROM_LIST) {
        get_device_info_from_vxApi(options.mac, value, sizeof value, "did");
    } else if (options.from == FROM_STORAGE) {
        /* The storage reader for ids takes six raw octets where the other two calls take the MAC
           as text, so this is the path on which the MAC's form is checked and a malformed one
           gives status 2. It is also given no buffer size, so value has to stay large enough for
           what it writes. */
        unsigned char octets[6];
        if (!parse_octets(options.mac, octets)) return usage_error("not a MAC (aa:bb:cc:dd:ee:ff)", options.mac);
        get_device_id_from_vxStorage(octets, value);
    } else {
        get_device_id_from_vxcloud(options.mac, value, sizeof value);
    }
    return finish_lookup(value, options.visible);
}

/* Ties a command word to its three ways of lookup: list_member is the key asked of the device
   list, stored reads the storage file alone, and with_fallback serves the default, both. The two
   function pointers share one signature, which lets command_attribute treat every row alike. */
struct attribute {
    const char *name;
    const char *list_member;
    int (*stored)(const char *, char *, int);
    int (*with_fallback)(const char *, char *, int);
};

static const struct attribute attributes[] = {
    {"name", "display_name", get_device_name_from_vxStorage, get_device_name_from_vxcloud},
    {"os", "device_ok", get_device_os_from_vxStorage, get_device_os_from_vxcloud},
    {"type", "device_type", get_device_type_from_vxStorage, get_device_type_from_vxcloud},
    {"vendor", "device_manufacturer", get_device_vendor_from_vxStorage, get_device_vendor_from_vxcloud},
    {"model", "device_os_version", get_device_model_from_vxStorage, get_device_model_from_vxcloud},
};

static const struct attribute *find_attribute(const char *name) {
    for (size_t i = 0; i < sizeof attributes / sizeof attributes[0]; ++i) {
        if (strcmp(attributes[i].name, name) == 0) return &attributes[i];
    }
    return NULL;
}

static int command_attribute(const struct attribute *attribute, int argc, char **argv) {
    struct lookup_options options;
    const int bad = parse_lookup(argc, argv, &options);
    if (bad >= 0) return bad;
    char value[VALUE_SIZE] = "";
    if (options.from == FROM_LIST)
        get_device_info_from_vxApi(options.mac, value, sizeof value, attribute->list_member);
    else if (options.from == FROM_STORAGE)
        attribute->stored(options.mac, value, sizeof value);
    else
        attribute->with_fallback(options.mac, value, sizeof value);
    return finish_lookup(value, options.visible);
}

static int command_source_of_truth(int argc, char **argv) {
    if (argc > 1) return usage_error("one PATH only; extra argument", argv[1]);
    const char *path = argc == 1 ? argv[0] : "/opt/vorlex/bin/vxleases";
    /* Only an answer of exactly 1 counts as yes; any other result of the library call becomes
       status 1. */
    return selvar_source_of_truth_is_orvanta(path) == 1 ? EXIT_FOUND : EXIT_NOT_FOUND;
}

static int command_online(int argc, char **argv) {
    int device, online;
    if (argc != 2) return usage_error("online takes DEVICE and 1|0", NULL);
    if (!parse_int(argv[0], &device)) return usage_error("DEVICE is not a number", argv[0]);
    if (!parse_int(argv[1], &online)) return usage_error("the state is not a number", argv[1]);
    /* Zero covers both a report that was sent and one that was not due, so status 0 here is no
       proof that the agent received something. */
    if (selvar_set_online_status(device, online) != 0) {
        fprintf(stderr, "selvarctl: the report could not be built; nothing was sent\n");
        return EXIT_NOT_FOUND;
    }
    return EXIT_FOUND;
}

static int command_report(int argc, char **argv) {
    const char *mac = NULL, *name = NULL;
    int allowed = -1;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--name") == 0) {
            if (++i == argc) return usage_error("--name needs a NAME", NULL);
            name = argv[i];
        } else if (strcmp(argv[i], "--allowed") == 0) {
            if (++i == argc) return usage_error("--allowed needs 1, 0 or -1", NULL);
            /* The value was consumed by the step above, which is why "--allowed -1" works although
               -1 starts with a dash and would be an unknown option on its own. Both parse_int and
               the range test must pass, so 2 is refused with the same message as "yes". */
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
    if (update_device_info_to_selvar_portal(mac, name, allowed) != 0) {
        fprintf(stderr, "selvarctl: the report could not be built; nothing was sent\n");
        return EXIT_NOT_FOUND;
    }
    return EXIT_FOUND;
}

static int command_device(int argc, char **argv) {
    if (argc != 1) return usage_error(argc == 0 ? "missing MAC" : "one MAC only", NULL);
    char *text = NULL;
    const int status = vx_box_get_devices(0, &text);
    /* A failed call or a null text leaves devices null. cJSON_Parse builds its own copies of the
       strings, so the text can be freed right after it. */
    cJSON *devices = status == 0 && text != NULL ? cJSON_Parse(text) : NULL;
    free(text);
    /* The record is printed before the list is deleted, since it may be part of that tree.
       cJSON_Print returns null for a null item, so a MAC without a record and a failed print both
       end in status 1. */
    char *printed = cJSON_Print(get_devJson_obj_by_mac(argv[0], devices));
    cJSON_Delete(devices);
    if (printed == NULL) return EXIT_NOT_FOUND;
    puts(printed);
    cJSON_free(printed);
    return EXIT_FOUND;
}

int main(int argc, char **argv) {
    /* The library prints its lines on standard output, the stand-ins on
     * standard error: line buffering keeps them in order in a pipe. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc < 2) return usage_error("missing COMMAND", NULL);
    const char *command = argv[1];
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0 || strcmp(command, "help") == 0) {
        fputs(usage_text, stdout);
        return EXIT_FOUND;
    }
    int rest_count = argc - 2;
    char **rest = argv + 2;
    const struct attribute *attribute = find_attribute(command);
    /* Help is looked for before the command runs, so --help anywhere after the command word
       prevents a report from being sent, even where it stands as the value of --name. */
    if (wants_help(rest_count, rest)) return show_help(attribute ? "attribute" : command);
    if (strcmp(command, "source-of-truth") == 0) return command_source_of_truth(rest_count, rest);
    if (strcmp(command, "online") == 0) return command_online(rest_count, rest);
    if (strcmp(command, "report") == 0) return command_report(rest_count, rest);
    if (strcmp(command, "id") == 0) return command_id(rest_count, rest);
    if (strcmp(command, "device") == 0) return command_device(rest_count, rest);
    if (attribute != NULL) return command_attribute(attribute, rest_count, rest);
    return usage_error("unknown command", command);
}
