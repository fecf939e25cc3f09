/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _POSIX_C_SOURCE 200809L
/* The command table and the commands. */
#include "commands.h"

#include "agent_watch.h"
#include "check/check.h"
#include "explain.h"
#include "lookups.h"
#include "root.h"
#include "check/rules.h"
#include "selvar.h"
#include "selvar/outside.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Carries out a command line that is already parsed and checked. The `commands` table is the
   centre: find_command picks a row by name, files_needed turns its USES_* bits into file names,
   the usage and help print its texts, and its `run` pointer leads to the function that does the
   work. Functions here that call the library put library_begin before the call and library_end
   after it, and only then record their answers through the answer_* calls. The value they return
   is the exit status. Reports also ask the agent watch whether a document went out, since the
   library's result alone doesn't tell that. */
static const char *const source_names[] = {"list", "storage", "both"};
/* Both the default PATH of source-of-truth and the path named when no online report is due. The
   help text of source-of-truth spells the path out by hand, so it has to change along with the
   macro. */
static const char default_lease_link[] = SELVAR_LEASE_LINK_PATH;

/* Kept in step with the enum in exits.h by hand. Status 4 has one line for two constants,
   EXIT_ROOT and EXIT_INCOMPLETE, which share the value. */
const char exit_status_text[] =
    "  0  found, or the report sent\n"
    "  1  not found\n"
    "  2  wrong arguments (nothing read or sent)\n"
    "  3  the report could not be built (nothing sent)\n"
    "  4  --root could not be set up, or check could not finish (out of memory)\n"
    "  5  no report due: the router is not the agent's source of device state\n"
    "  6  check found an error or a warning\n";

/* ---- lookups ----------------------------------------------------------- */

/* `found`: what the library answered (the lookups with fallback answer in
 * the buffer alone, so for them a value is found when it is not empty). */
static int finish_lookup(struct output *out, const struct invocation *call, const char *value, int found) {
    answer_text(out, "mac", call->argv[0]);
    /* `from` is used as an index, so the order of source_names has to follow that of enum source. */
    answer_text(out, "from", source_names[call->from]);
    answer_bool(out, "found", found);
    /* A value that was not found goes out as null and not as whatever the buffer holds. The device
       list can hold an empty text, which is found, and the two must stay apart. */
    answer_text(out, "value", found ? value : NULL);
    /* With --json the value is already part of the answer. Without it the value alone is printed,
       and nothing at all when it is not found, as the help promises. */
    if (found && !out->json) print_value(value, call->visible);
    return found ? EXIT_FOUND : EXIT_NOT_FOUND;
}

/* The id (`attribute` null) or an attribute, whole, from --from's source. */
static int run_lookup(struct output *out, const struct invocation *call, const struct attribute *attribute) {
    char *value = NULL;
    library_begin(out);
    const int found = look_up_whole(call->argv[0], attribute, call->from, &value);
    library_end(out);
    /* Null means that memory ran out, whatever `found` says: a lookup that finds nothing still
       gives a text. The test comes after library_end, so the early return leaves the begin and end
       calls paired. */
    if (value == NULL) {
        fprintf(stderr, "selvarctl: out of memory\n");
        return EXIT_NOT_BUILT;
    }
    const int status = finish_lookup(out, call, value, found);
    /* look_up_whole leaves the text to its caller, so it is freed here, once finish_lookup has
       recorded and printed it. */
    free(value);
    return status;
}

/* The null attribute is what makes run_lookup ask for the id. */
static int run_id(struct output *out, const struct invocation *call) { return run_lookup(out, call, NULL); }

/* One function serves every attribute command. The ATTRIBUTE rows make the command's name from the
   attribute's, and that same name finds the attribute again here, so a row that uses this function
   must be named after an attribute. */
static int run_attribute(struct output *out, const struct invocation *call) {
    return run_lookup(out, call, find_attribute(call->command->name));
}

static int run_device(struct output *out, const struct invocation *call) {
    const char *mac = call->argv[0];
    char *text = NULL;
    library_begin(out);
    const int status = vx_box_get_devices(0, &text);
    /* The text is parsed only when the call succeeded and gave one. cJSON copies what it keeps, so
       the text can be freed at once, whether or not it was parsed. */
    cJSON *devices = status == 0 && text != NULL ? cJSON_Parse(text) : NULL;
    free(text);
    cJSON *record = get_devJson_obj_by_mac(mac, devices);
    library_end(out);
    answer_text(out, "mac", mac);
    answer_bool(out, "found", record != NULL);
    if (out->json) {
        /* The answer gets a deep copy, because the record is part of `devices`, which is deleted
           below. Without a record the member is still there, as a JSON null. */
        answer_item(out, "record", record != NULL ? cJSON_Duplicate(record, 1) : cJSON_CreateNull());
    } else if (record != NULL) {
        char *printed = cJSON_Print(record);
        if (printed != NULL) puts(printed);
        /* cJSON_Print allocates through cJSON's own hooks, so the text goes back through
           cJSON_free and not free. */
        cJSON_free(printed);
    }
    cJSON_Delete(devices);
    return record != NULL ? EXIT_FOUND : EXIT_NOT_FOUND;
}

static int run_explain(struct output *out, const struct invocation *call) { return explain_device(out, call->argv[0]); }

static int run_source_of_truth(struct output *out, const struct invocation *call) {
    /* files_needed makes the same test to decide whether --root must supply the link, so the two
       have to agree on when the default is used. */
    const char *path = call->argc == 1 ? call->argv[0] : default_lease_link;
    library_begin(out);
    const int answer = selvar_source_of_truth_is_orvanta(path);
    library_end(out);
    answer_text(out, "path", path);
    answer_number(out, "answer", answer);
    /* Only an answer of exactly 1 means yes. Any other number exits with 1, and the number itself
       can still be read from "answer". */
    return answer == 1 ? EXIT_FOUND : EXIT_NOT_FOUND;
}

/* --rules: each rule with its severity and what it finds. */
static int print_rules(struct output *out) {
    if (out->json) {
        cJSON *list = cJSON_CreateArray();
        for (int i = 0; i < rule_count && list != NULL; ++i) {
            cJSON *rule = cJSON_CreateObject();
            if (rule == NULL) break;
            cJSON_AddStringToObject(rule, "rule", rules[i].id);
            cJSON_AddStringToObject(rule, "severity", severity_names[rules[i].severity]);
            cJSON_AddStringToObject(rule, "finds", rules[i].finds);
            /* `list` owns the rule from here on, so it is not deleted separately. */
            cJSON_AddItemToArray(list, rule);
        }
        answer_item(out, "rules", list);
        return EXIT_FOUND;
    }
    /* The widths are minimums: an id longer than 21 characters is shown whole and pushes the rest
       of its line to the right. */
    for (int i = 0; i < rule_count; ++i)
        printf("%-21s %-8s %s\n", rules[i].id, severity_names[rules[i].severity], rules[i].finds);
    return EXIT_FOUND;
}

/* Colour on a terminal only, as NO_COLOR asks; --color=always wins. */
static int wants_color(const struct output *out, enum color_when when) {
    /* Settles every case but plain auto. --color=always gives 1 without --json and 0 with it,
       --color=never gives 0, and auto with --json gives 0, so escape codes stay out of the JSON
       document. */
    if (when != COLOR_AUTO || out->json) return when == COLOR_ALWAYS && !out->json;
    const char *no_color = getenv("NO_COLOR");
    /* NO_COLOR counts by being non-empty, not by what it says: NO_COLOR=0 turns colour off, while
       NO_COLOR= with nothing after it leaves it on. */
    return isatty(STDOUT_FILENO) && (no_color == NULL || no_color[0] == '\0');
}

static int run_check(struct output *out, const struct invocation *call) {
    /* --rules only lists the rules and returns before check_router is called, so none of the
       router's files are checked. */
    if (call->rules) return print_rules(out);
    /* The values are given by position, so their order must stay that of struct check_options.
       Several are plain numbers, and a swap of two could pass the compiler unnoticed. */
    const struct check_options options = {call->root,          wants_color(out, call->color),
                                          call->all,           call->ignored,
                                          call->ignored_count, root_read_error(ROOT_STORAGE_FILE)};
    return check_router(out, &options);
}

/* ---- reports ----------------------------------------------------------- */

/* The report's outcome, said on standard error and in the answer. */
static int report_outcome(struct output *out, int result, const char *what) {
    /* Tells "built and sent" from "built nothing because none was due", which both give result 0.
       Result 0 with a document sent exits with 0, result 0 without one exits with 5, and any other
       result exits with 3. */
    const int sent = agent_documents_sent() > 0;
    /* Both answers are recorded before the first return, so a JSON reader gets them for a failed
       report too. */
    answer_number(out, "result", result);
    answer_bool(out, "sent", sent);
    if (result != 0) {
        fprintf(stderr, "selvarctl: the %s could not be built; nothing was sent\n", what);
        return EXIT_NOT_BUILT;
    }
    if (sent) fprintf(stderr, "selvarctl: sent the %s to the agent\n", what);
    return sent ? EXIT_FOUND : EXIT_NOT_DUE;
}

/* The "mac" the online report carried: the device table's, lowercased. */
static int sent_empty_mac(void) {
    /* A text that does not parse gives a null document. The cJSON calls below accept null, so the
       function then answers 0 and no warning follows. */
    cJSON *document = cJSON_Parse(agent_last_document() != NULL ? agent_last_document() : "");
    const cJSON *mac = cJSON_GetObjectItem(document, "mac");
    /* Only a "mac" that is present and is a text without characters counts. A missing member or
       one of another type does not. The result is taken before the delete, since `mac` points into
       the document. */
    const int empty = cJSON_IsString(mac) && mac->valuestring[0] == '\0';
    cJSON_Delete(document);
    return empty;
}

static int run_online(struct output *out, const struct invocation *call) {
    /* atoi gives 0 for text that is no number and reports no error, so it relies on the arguments
       having been checked before this function runs. */
    const int device = atoi(call->argv[0]), online = atoi(call->argv[1]);
    library_begin(out);
    const int result = selvar_set_online_status(device, online);
    library_end(out);
    answer_number(out, "device", device);
    answer_number(out, "online", online);
    const int status = report_outcome(out, result, "online report");
    /* Only status 5 makes "due" false. A report that could not be built was still due and says
       true. */
    answer_bool(out, "due", status != EXIT_NOT_DUE);
    if (status == EXIT_NOT_DUE)
        fprintf(stderr, "selvarctl: no report due: %s does not point to \"vxleases-ov\"\n", default_lease_link);
    /* Asked only after a report was sent, because the check reads back the last document the agent
       was given. */
    if (status == EXIT_FOUND && sent_empty_mac())
        fprintf(stderr,
                "selvarctl: warning: the device table gave no MAC for device %d: the report carried an empty MAC\n",
                device);
    return status;
}

static int run_report(struct output *out, const struct invocation *call) {
    const char *mac = call->argv[0];
    library_begin(out);
    /* The name and the state go on as parsed. What stands in for a missing name, and what -1
       means, is settled in the library and not here. */
    const int result = update_device_info_to_selvar_portal(mac, call->name, call->allowed);
    library_end(out);
    answer_text(out, "mac", mac);
    /* The name from the command line, which is not necessarily the one the report carried. */
    answer_text(out, "name", call->name);
    answer_number(out, "allowed", call->allowed);
    return report_outcome(out, result, "device-info report");
}

/* ---- the table --------------------------------------------------------- */

/* A table, laid out as one. */
/* clang-format off */
#define LOOKUP_DETAILS(what)                                                                   \
    "Prints " what " from the device list, the storage file, or both in that\n"                \
    "order (default), exactly as stored: a value from the storage file keeps its line end, and\n" \
    "a line end is added only to a value that has none. --visible shows control characters\n"   \
    "as \\n, \\r, \\t or \\xHH (and a backslash as \\\\), then one line end.\n"                  \
    "Exit status 1 and nothing printed when it is not found.\n"
/* Shared by the id row and the attribute rows. It is plain text, not derived from TAKES_FROM and
   TAKES_VISIBLE, so a new option for these commands has to be added in both places. */
#define LOOKUP_ARGUMENTS "MAC [--from list|storage|both] [--visible]"
/* A command for each attribute, from the one table of them. */
#define ATTRIBUTE(attribute, list_member, storage_key, what)                                             \
    {#attribute, LOOKUP_ARGUMENTS, "the device's " what, LOOKUP_DETAILS("the device's " what),          \
     USES_LIST | USES_STORAGE, TAKES_FROM | TAKES_VISIBLE, ONE_MAC, run_attribute},

/* The usage lists the commands in this order. `check` has no USES_* bits because a missing file is
   one of its findings and must not stop it from running. The ATTRIBUTE rows each end in their own
   comma, so none follows SELVAR_ATTRIBUTES. */
const struct command commands[] = {
    {"check", "[--color[=WHEN]] [--all] [--ignore RULE] [--rules]", "why lookups or reports go wrong: every problem in the router's files",
     "Reads what the library reads (the agent's device list through the agent, the storage\n"
     "file, the lease link) as the library reads it, and reports each problem found: its\n"
     "severity, where it is, the rule and what it does to the answers. error: every lookup\n"
     "or every report is affected; warning: some device's answer differs from what its data\n"
     "seems to say; note: odd but harmless. Then a summary (-q: the summary alone). A missing\n"
     "file is a finding, with --root too.\n"
     "Each finding's line begins FILE:LINE:COLUMN, as compilers print them: under --root the\n"
     "file in DIR, on a router the storage file or, for the list, vx_box_get_devices. Past\n"
     "three findings of a rule the rest are counted, not shown (--all shows every one).\n"
     "  --color[=auto|always|never]  colour (auto: on a terminal, unless NO_COLOR is set)\n"
     "  --ignore RULE                leave RULE's findings out (again for more rules)\n"
     "  --rules                      list the rules, their severities and what each finds\n"
     "Exit status 6 when an error or a warning is found, 0 when none is (notes alone: 0),\n"
     "4 when the check could not finish (out of memory): what was found so far is shown.\n",
     0, TAKES_COLOR | TAKES_ALL | TAKES_IGNORE | TAKES_RULES, NOTHING, run_check},
    {"explain", "MAC", "where the device's id and attributes come from, and what a report would send",
     "One row for the id and each attribute: the value in the device list (under its member\n"
     "name), the value in the storage file (under its key) and the answer of the lookup with\n"
     "fallback, with a note where the answer is not what one might expect; then what a\n"
     "device-info report for MAC would send (nothing is sent).\n"
     "Exit status 0 when either source knows the device, 1 when neither does.\n",
     USES_LIST | USES_STORAGE | USES_ACCESS, 0, ONE_MAC, run_explain},
    {"source-of-truth", "[PATH]", "is the router the agent's source of device state?",
     "Checks whether PATH (default /opt/vorlex/bin/vxleases) is a link to \"vxleases-ov\".\n"
     "Exit status 0 when it is, 1 when it is not.\n",
     USES_LINK, 0, OPTIONAL_PATH, run_source_of_truth},
    {"online", "DEVICE 1|0", "report a device of the device table on- or offline",
     "Reports device DEVICE (a selector of the router's device table) online (1) or offline\n"
     "(any other number), when the router is the agent's source of device state. Says on\n"
     "standard error whether the report was sent, and warns when the device table gave no\n"
     "MAC for DEVICE. Exit status 0 when sent, 5 when no report was due, 3 when the report\n"
     "could not be built.\n",
     USES_LINK | USES_TABLE, 0, DEVICE_AND_STATE, run_online},
    {"report", "MAC [--name NAME] [--allowed 1|0|-1]", "report a device's id, name and traffic state",
     "Reports the device's agent id, NAME (default: the agent's display name) and whether its\n"
     "traffic is blocked: --allowed 1 allowed, 0 blocked, -1 (default) ask the access control.\n"
     "Exit status 0 when sent, 3 when the report could not be built.\n",
     USES_LIST | USES_STORAGE | USES_ACCESS, TAKES_NAME | TAKES_ALLOWED, ONE_MAC, run_report},
    {"id", LOOKUP_ARGUMENTS, "the device's agent id", LOOKUP_DETAILS("the device's agent id"),
     USES_LIST | USES_STORAGE, TAKES_FROM | TAKES_VISIBLE, ONE_MAC, run_id},
    SELVAR_ATTRIBUTES(ATTRIBUTE)
    {"device", "MAC", "the device's record in the agent's device list",
     "Prints the device's record from the agent's device list as JSON.\n"
     "Exit status 1 and nothing printed when the list has no such device.\n",
     USES_LIST, 0, ONE_MAC, run_device},
};
/* clang-format on */
const int command_count = (int)(sizeof commands / sizeof commands[0]);

/* The whole name has to match, case included: "dev" does not find "device". */
const struct command *find_command(const char *name) {
    for (int i = 0; i < command_count; ++i) {
        if (strcmp(commands[i].name, name) == 0) return &commands[i];
    }
    return NULL;
}

/* Starts from the row's bits and only ever takes some away. For "id MAC --from list" the bits are
   1 | 2 = 3; dropping USES_STORAGE leaves 1, so `needed` gets the device list and then null. */
void files_needed(const struct invocation *call, const char **needed) {
    unsigned files = call->command->files;
    /* `from` has a meaning only for commands that take --from. The others, such as explain, keep
       both files whatever the field holds. */
    if (call->command->options & TAKES_FROM) {
        if (call->from == FROM_STORAGE) files &= ~(unsigned)USES_LIST;
        if (call->from == FROM_LIST) files &= ~(unsigned)USES_STORAGE;
    }
    /* A PATH of the caller's own replaces the default link, so --root need not supply one. */
    if (call->command->takes == OPTIONAL_PATH && call->argc == 1) files &= ~(unsigned)USES_LINK;
    int count = 0;
    if (files & USES_LIST) needed[count++] = ROOT_DEVICE_LIST;
    if (files & USES_STORAGE) needed[count++] = ROOT_STORAGE_FILE;
    if (files & USES_LINK) needed[count++] = ROOT_LEASE_LINK;
    if (files & USES_TABLE) needed[count++] = ROOT_DEVICE_TABLE;
    if (files & USES_ACCESS) needed[count++] = ROOT_AC_LIST;
    /* Five names at most and this null fill the 6 places callers provide. A sixth USES_* bit needs
       more room at the callers. */
    needed[count] = NULL;
}

/* ---- help -------------------------------------------------------------- */

void print_usage(void) {
    printf(
        "usage: selvarctl [--root DIR] [--json|-j [--pretty|-p]] [-q] COMMAND [ARGUMENTS]\n"
        "       selvarctl --version | --help | COMMAND --help\n\ncommands:\n");
    for (int i = 0; i < command_count; ++i) {
        char line[96];
        snprintf(line, sizeof line, "%s%s%s", commands[i].name, commands[i].arguments[0] ? " " : "",
                 commands[i].arguments);
        /* Up to 40 characters the summary shares the line, as for "device MAC" with 10. The line
           for `check` has 56, so it stands alone and the summary follows on the next line, in the
           same column. */
        if (strlen(line) <= 40) printf("  %-40s %s\n", line, commands[i].summary);
        else printf("  %s\n  %-40s %s\n", line, "", commands[i].summary);
    }
    printf(
        "\noptions (before or after the command; -- ends them):\n"
        "  --root DIR, --root=DIR  answer from DIR, a copy of a router's files: DIR/opt/vorlex/etc/\n"
        "                          device_list.json (the agent's device list), DIR/opt/vorlex/etc/\n"
        "                          storage.data, the link DIR/opt/vorlex/bin/vxleases,\n"
        "                          DIR/tmp/devices.json, DIR/tmp/ac_mac_list, seen at /opt and /tmp\n"
        "                          in a private mount namespace (or, where namespaces are refused,\n"
        "                          in a private copy); DIR is only read\n"
        "  --json, -j              print the answer as one JSON document on one line: values\n"
        "                          exactly as the library gave them\n"
        "  --pretty, -p            with --json: indent the document\n"
        "  -q, --quiet             send the library's diagnostic lines nowhere\n"
        "  --version, --help, -h\n"
        "\nStandard output carries the answer and, without --json or -q, the library's own\n"
        "diagnostic lines, as the library prints them; with --json those go to standard error.\n"
        "Standard error carries selvarctl's own messages (what a report did, errors) and the\n"
        "stand-ins' messages. A MAC is six pairs of hex digits joined by colons.\n"
        "\nexit status:\n%s",
        exit_status_text);
}

void print_command_help(const struct command *command) {
    /* The details go through %s and not as the format, so their text may hold percent signs. They
       bring their own line ends. */
    printf("usage: selvarctl %s%s%s\n%s", command->name, command->arguments[0] ? " " : "", command->arguments,
           command->details);
}
