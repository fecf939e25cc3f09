/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* One row for the id and each attribute: the device list's value (under
 * its member name), the storage file's (under its key) and the answer of
 * the lookup with fallback, then what a device-info report sends: the
 * document the library's own report builds, held before it reaches the
 * agent. Everything comes from the library's own functions: nothing is
 * sent. */
#define _POSIX_C_SOURCE 200809L
#include "explain.h"

#include "agent_watch.h"
#include "check/findings.h"
#include "check/list.h"
#include "check/storage.h"
#include "rules/limits.h"
#include "rules/report_rules.h"
#include "exits.h"
#include "lookups.h"
#include "readers/readers.h"
#include "root.h"
#include "selvar.h"
#include "selvar/outside.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The id's row, then one for each attribute. */
enum { ROW_COUNT = 1 + ATTRIBUTE_COUNT };

/* Explains one MAC: collects what each source answers, works out why an answer may surprise, and
   shows the result as a table or as JSON. explain_device drives it all: it fills the rows, has
   add_notes look at the list and the storage file again for reasons, has explain_report catch the
   document a real report builds, and then prints. Row 0 must be the id and row 1 the name, because
   the later steps read them by position. The notes and the report need every text present, so they
   run only once all rows are filled. Each row owns its three texts until free_row. */
struct row {
    const char *field;
    const char *list_member;
    const char *storage_key;
    const struct attribute *attribute; /* null for the id */
    /* Whole, as the library's lookups give them; null when out of memory. */
    char *list_value, *storage_value, *answer;
    /* Kept apart from the values because a value can be found and empty. The combined answer has
       no such flag: for it, not empty means found. */
    int in_list, in_storage;
    /* Empty when there is nothing to say. It starts that way because the rows come from calloc. */
    char note[1024];
};

static void fill_row(struct row *row, const char *mac) {
    row->in_list = look_up_whole(mac, row->attribute, FROM_LIST, &row->list_value);
    row->in_storage = look_up_whole(mac, row->attribute, FROM_STORAGE, &row->storage_value);
    /* The result is not needed, since the fallback lookup tells what it found by the text alone. */
    look_up_whole(mac, row->attribute, FROM_BOTH, &row->answer);
}

/* Null marks memory that ran out, not a missing value, so one null text makes the whole
   explanation fail. */
static int filled(const struct row *row) {
    return row->list_value != NULL && row->storage_value != NULL && row->answer != NULL;
}

/* Also right for a row that was never filled: calloc left its pointers null, and free accepts
   null. */
static void free_row(struct row *row) {
    free(row->list_value);
    free(row->storage_value);
    free(row->answer);
}

static int ends_in_line_end(const char *value) {
    const size_t length = strlen(value);
    /* The length test comes first because an empty value has no last character to look at. */
    return length > 0 && (value[length - 1] == '\n' || value[length - 1] == '\r');
}

/* Hands each line of the storage file, with its length and number (from
 * 1), to `take` until it returns nonzero. */
static void read_storage_lines(int (*take)(char *line, size_t length, long number, void *context), void *context) {
    FILE *file = fopen(SELVAR_STORAGE_FILE_PATH, "r");
    /* A file that can't be opened counts as one without lines, so the searches built on this
       simply find nothing. */
    if (file == NULL) return;
    char *line = NULL;
    size_t capacity = 0;
    long number = 0;
    ssize_t length;
    /* getline uses one buffer for all lines, so `take` may change the line but must not keep a
       pointer into it. The length includes the line end, and the loop ends at the first nonzero
       answer, at the end of the file or on an error. */
    while ((length = getline(&line, &capacity, file)) > 0 && !take(line, (size_t)length, ++number, context)) {}
    free(line);
    fclose(file);
}

/* An id that begins with `id` and goes on, on a storage line the
 * attribute readers also take for "/devices/<id>": any device's, listed or
 * not. */
struct longer_id {
    const char *id;
    /* Holds the devices prefix with the id after it; sizeof counts the closing NUL. */
    char prefix[SELVAR_STORED_ID_SIZE + sizeof SELVAR_DEVICES_PREFIX];
    char *longer;
    size_t size;
};

static int take_longer_id(char *line, size_t length, long number, void *context) {
    (void)length, (void)number;
    struct longer_id *search = context;
    /* Goes on from the next byte after a hit that does not count, because a line can hold the
       prefix more than once. */
    for (const char *at = strstr(line, search->prefix); at != NULL; at = strstr(at + 1, search->prefix)) {
        const char *past = at + strlen(search->prefix);
        /* The rest of the id runs up to a slash, a bar or a line end. For id "ab1", a line with
           "/devices/ab12/" leaves "2", so the longer id is "ab12". With "/devices/ab1/" nothing is
           left: that is the device itself, and the search goes on. */
        const size_t more = strcspn(past, "/|\r\n");
        if (more == 0) continue;
        snprintf(search->longer, search->size, "%s%.*s", search->id, (int)more, past);
        return 1;
    }
    return 0;
}

static int longer_id_of(const char *id, char *longer, size_t size) {
    struct longer_id search = {id, "", longer, size};
    snprintf(search.prefix, sizeof search.prefix, "%s%s", SELVAR_DEVICES_PREFIX, id);
    /* Emptied first, since an empty text is how "none" is told afterwards, a missing file
       included. */
    longer[0] = '\0';
    read_storage_lines(take_longer_id, &search);
    return longer[0] != '\0';
}

/* A line of the storage file that holds `mac` (small letters) as an id
 * line would, but that the id scan passes over: its number and why. */
struct passed_over {
    const char *mac;
    /* On the heap, and handed to the caller of passed_over_id_line, who frees it. */
    char *why;
};

static int take_passed_over(char *line, size_t length, long number, void *context) {
    struct passed_over *search = context;
    /* The id scan's first piece of the line. */
    const size_t piece = length < SELVAR_ID_PIECE_LIMIT ? length : SELVAR_ID_PIECE_LIMIT;
    /* `piece` is never more than `length`, so at the furthest this is the NUL getline put after
       the line. The byte is set to NUL because id_line_passed_over wants its piece terminated, and
       is put back afterwards. */
    const char kept = line[piece];
    line[piece] = '\0';
    char *reason = id_line_passed_over(line, piece, search->mac);
    line[piece] = kept;
    /* Taken from the reason and not from the finished text, so the search stops at the first such
       line even when there is no memory for the message. */
    const int found = reason != NULL;
    if (found)
        search->why = text_printf("line %ld of the storage file holds %s, but the id scan passes over it: %s", number,
                                  search->mac, reason);
    free(reason);
    return found;
}

static char *passed_over_id_line(const char *mac) {
    struct passed_over search = {mac, NULL};
    read_storage_lines(take_passed_over, &search);
    /* Null when no line was passed over, and also when the message could not be made; the caller
       then leaves the note out. */
    return search.why;
}

/* What keeps the list from answering at all, or null when it can. */
static char *list_trouble(void) {
    char *text = NULL;
    const int status = vx_box_get_devices(0, &text);
    if (status != 0 || text == NULL) {
        free(text);
        return text_printf("the agent's vx_box_get_devices fails: no lookup reads the device list");
    }
    const size_t length = strlen(text);
    /* Only how the walk ends matters here. An end other than the two below means the list can be
       read, and the result stays null. */
    const struct selvar_walk walk = selvar_walk_list(text, length, NULL, NULL);
    char *trouble = NULL;
    if (walk.end == SELVAR_WALK_FAILED) {
        struct line_count count = LINE_COUNT_START;
        long line, column;
        /* The walk gives its failure as a place in the text; this turns it into the line and
           column the message shows. */
        locate_in_text(text, walk.at, &count, &line, &column);
        trouble = text_printf(
            "the device list does not parse (line %ld, column %ld: %s): every lookup answers "
            "from the storage file",
            line, column, list_failure_text(walk.failure));
    } else if (walk.end == SELVAR_WALK_NO_ROOT) {
        trouble = text_printf("the device list is no array or object: every lookup answers from the storage file");
    }
    free(text);
    return trouble;
}

static void add_notes(struct row *rows, int count, const char *mac) {
    struct row *id = &rows[0];
    int small_letters;
    /* Asked only when the list did not give the id, since a list that answered can't be in
       trouble. The text is the caller's to free. */
    char *trouble = id->in_list ? NULL : list_trouble();
    /* Trouble with the whole list comes before the hint about capital letters: other letters would
       not help while no lookup can read the list. */
    if (trouble != NULL) {
        snprintf(id->note, sizeof id->note, "%s", trouble);
        free(trouble);
    } else if (!id->in_list && mac_text_at(mac, &small_letters) && !small_letters) {
        /* Six pairs of digits and five colons make 17 characters, and the NUL makes 18. */
        char lower[18];
        mac_in_small_letters(mac, lower);
        snprintf(id->note, sizeof id->note, "the device list matches MAC text exactly and lists small letters: try %s",
                 lower);
    }
    /* Separate from the list's note, so the id's row can carry both, joined by "; ". The second is
       written behind the first, into the room that is left. */
    if (!id->in_storage) {
        char small[18];
        mac_in_small_letters(mac, small);
        char *passed_over = passed_over_id_line(small);
        if (passed_over != NULL)
            snprintf(id->note + strlen(id->note), sizeof id->note - strlen(id->note), "%s%s",
                     id->note[0] != '\0' ? "; " : "", passed_over);
        free(passed_over);
    }
    const int empty_did = id->in_list && id->list_value[0] == '\0';
    char longer[SELVAR_STORED_ID_SIZE] = "";
    /* Searched once, before the loop, because it reads the storage file. Without an id the prefix
       would be the bare devices path, which any device's line matches, so the search is skipped. */
    const int shared_prefix = id->answer[0] != '\0' && longer_id_of(id->answer, longer, sizeof longer);
    for (int i = 1; i < count; ++i) {
        struct row *row = &rows[i];
        /* The fallback asks the list first, so an attribute found there needs no remark about the
           storage file. */
        if (row->in_list) continue;
        if (id->answer[0] == '\0') {
            snprintf(row->note, sizeof row->note, "the storage readers had no id to read the storage file with%s",
                     empty_did ? ": the list's \"did\" is the empty text" : "");
        } else if (!row->in_storage) {
            /* Neither source has the attribute though there was an id to look with: the empty
               answer speaks for itself. */
            continue;
        } else if (shared_prefix) {
            /* Each id is cut at 255 bytes, so the three take 765 at most and fit the note's 1024
               along with the words around them. This note wins over the one about the line end, as
               a row gets only one. */
            snprintf(row->note, sizeof row->note,
                     "the id \"%.255s\" begins \"%.255s\" too: that device's lines also match \"/devices/%.255s\"",
                     id->answer, longer, id->answer);
        } else if (ends_in_line_end(row->answer)) {
            snprintf(row->note, sizeof row->note, "from the storage file, which keeps the line end");
        }
    }
}

/* In the report's own sizes: an id of 127 characters at most, a name of
 * 255. */
struct report {
    char device_id[SELVAR_REPORT_ID_SIZE];
    char name[SELVAR_REPORT_NAME_SIZE];
    int traffic_blocked;
    char note[160];
};

/* Whether `name` begins with a placeholder name without being one. */
static int begins_with_placeholder(const char *name) {
/* Each placeholder adds one more "|| ..." to the leading 0. An exact placeholder matches here too,
   so explain_report has to test for a name that was sent empty before it asks this. */
#define SELVARCTL_BEGINS_WITH(placeholder) || strncmp(name, placeholder, strlen(placeholder)) == 0
    return 0 SELVAR_PLACEHOLDER_NAMES(SELVARCTL_BEGINS_WITH);
#undef SELVARCTL_BEGINS_WITH
}

/* The document update_device_info_to_selvar_portal(mac, NULL, -1) builds,
 * held: its lines on standard output go nowhere, and it never reaches the
 * agent. Null when it was not built (out of memory). */
static cJSON *held_report(const char *mac) {
    const int saved = stdout_to_nowhere();
    const int before = agent_documents_sent();
    agent_hold_documents(1);
    /* The count must rise as well as the call succeed; otherwise agent_last_document could give a
       document from before. Held documents are counted like sent ones. */
    const int built = update_device_info_to_selvar_portal(mac, NULL, -1) == 0 && agent_documents_sent() > before;
    /* Holding ends and standard output comes back before anything can return, whether or not the
       report was built. */
    agent_hold_documents(0);
    stdout_back(saved);
    return built && agent_last_document() != NULL ? cJSON_Parse(agent_last_document()) : NULL;
}

static void copy_member(const cJSON *document, const char *name, char *to, size_t size) {
    const cJSON *member = cJSON_GetObjectItem(document, name);
    /* A missing member, or one that is no text, becomes the empty text. A longer one is cut to
       `size`. */
    snprintf(to, size, "%s", cJSON_IsString(member) ? member->valuestring : "");
}

/* What the report sends, and why where it differs from the answers. */
static int explain_report(struct report *report, const char *mac, const struct row *rows) {
    memset(report, 0, sizeof *report);
    cJSON *document = held_report(mac);
    if (document == NULL) return 0;
    copy_member(document, "device_id", report->device_id, sizeof report->device_id);
    copy_member(document, "name", report->name, sizeof report->name);
    const cJSON *blocked = cJSON_GetObjectItem(document, "traffic_blocked");
    /* -1 stands for a document without a number there. */
    report->traffic_blocked = cJSON_IsNumber(blocked) ? blocked->valueint : -1;
    cJSON_Delete(document);
    /* Read by position, so the name has to stay the first entry of `attributes`. */
    const char *name = rows[1].answer;
    const size_t id_length = strlen(rows[0].answer), name_length = strlen(name);
    /* The size includes the NUL, hence >=. An id of 127 characters fits; one of 128 gives "first
       127 of its 128". The tests below are reached only when the ones before them fail, so the
       note tells one reason. */
    if (id_length >= sizeof report->device_id) {
        snprintf(report->note, sizeof report->note, "the report sends the id's first %zu of its %zu characters",
                 sizeof report->device_id - 1, id_length);
    } else if (name_length >= sizeof report->name) {
        snprintf(report->note, sizeof report->note, "the report sends the name's first %zu of its %zu characters",
                 sizeof report->name - 1, name_length);
    } else if (name[0] != '\0' && report->name[0] == '\0') {
        snprintf(report->note, sizeof report->note, "the name \"%.16s\" is sent as the empty text", name);
    } else if (begins_with_placeholder(name)) {
        /* A name such as "Unknown-2" ends up here. The two texts are written out by hand and have
           to follow SELVAR_PLACEHOLDER_NAMES. */
        snprintf(report->note, sizeof report->note,
                 "only the exact texts \"Unknown\" and \"--\" are sent empty: this name is sent as it is");
    }
    return 1;
}

static void print_source(const char *field, const char *label, const char *key, int found, const char *value) {
    printf("%-7s %-13s %-21s ", field, label, key);
    /* A value that is found but empty still goes through print_quoted, so it does not look like
       "(none)". */
    if (found) print_quoted(value);
    else fputs("(none)", stdout);
    putchar('\n');
}

static void print_table(const struct row *rows, int count, const struct report *report, const char *mac) {
    /* The heading is spaced by hand to the widths in print_source: 7, 13 and 21, each followed by
       a space. */
    printf("device %s\n\nfield   source        key                   value\n", mac);
    for (int i = 0; i < count; ++i) {
        const struct row *row = &rows[i];
        print_source(row->field, "device list", row->list_member, row->in_list, row->list_value);
        print_source("", "storage file", row->storage_key, row->in_storage, row->storage_value);
        print_source("", "answer", "", row->answer[0] != '\0', row->answer);
        if (row->note[0] != '\0') printf("        note: %s\n", row->note);
    }
    printf("\nreport  device_id ");
    print_quoted(report->device_id);
    printf(", name ");
    print_quoted(report->name);
    printf(", traffic_blocked %d\n", report->traffic_blocked);
    if (report->note[0] != '\0') printf("        note: %s\n", report->note);
}

static cJSON *text_or_null(int found, const char *value) {
    /* Keeps JSON null for "not found" apart from an empty text that was found. */
    return found ? cJSON_CreateString(value) : cJSON_CreateNull();
}

static void add_json(struct output *out, const struct row *rows, int count, const struct report *report) {
    cJSON *list = cJSON_CreateArray();
    for (int i = 0; i < count && list != NULL; ++i) {
        const struct row *row = &rows[i];
        cJSON *item = cJSON_CreateObject();
        if (item == NULL) break;
        cJSON_AddStringToObject(item, "field", row->field);
        cJSON_AddStringToObject(item, "list_member", row->list_member);
        cJSON_AddItemToObject(item, "list_value", text_or_null(row->in_list, row->list_value));
        cJSON_AddStringToObject(item, "storage_key", row->storage_key);
        cJSON_AddItemToObject(item, "storage_value", text_or_null(row->in_storage, row->storage_value));
        cJSON_AddItemToObject(item, "answer", text_or_null(row->answer[0] != '\0', row->answer));
        cJSON_AddItemToObject(item, "note", text_or_null(row->note[0] != '\0', row->note));
        cJSON_AddItemToArray(list, item);
    }
    answer_item(out, "rows", list);
    cJSON *sent = cJSON_CreateObject();
    if (sent != NULL) {
        cJSON_AddStringToObject(sent, "device_id", report->device_id);
        cJSON_AddStringToObject(sent, "name", report->name);
        cJSON_AddNumberToObject(sent, "traffic_blocked", report->traffic_blocked);
        cJSON_AddItemToObject(sent, "note", text_or_null(report->note[0] != '\0', report->note));
    }
    answer_item(out, "report", sent);
}

int explain_device(struct output *out, const char *mac) {
    /* Has to be zeroed: the cleanup frees the texts of every row, also of rows that were never
       filled. */
    struct row *rows = calloc(ROW_COUNT, sizeof *rows);
    struct report *report = malloc(sizeof *report);
    /* Stays until the answer is complete, so each jump to out_of_memory returns 3. */
    int status = EXIT_NOT_BUILT;
    if (rows == NULL || report == NULL) goto out_of_memory;
    rows[0].field = "id";
    rows[0].list_member = "did";
    rows[0].storage_key = "macs";
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        rows[1 + i].field = attributes[i].name;
        rows[1 + i].list_member = attributes[i].list_member;
        rows[1 + i].storage_key = attributes[i].storage_key;
        rows[1 + i].attribute = &attributes[i];
    }
    library_begin(out);
    for (int i = 0; i < ROW_COUNT; ++i) fill_row(&rows[i], mac);
    int complete = 1;
    for (int i = 0; i < ROW_COUNT; ++i) complete = complete && filled(&rows[i]);
    /* add_notes and explain_report read the texts without testing for null. explain_report gives 0
       when there is no document, which ends the same way as a missing text. */
    if (complete) {
        add_notes(rows, ROW_COUNT, mac);
        complete = explain_report(report, mac, rows);
    }
    library_end(out);
    /* Jumps only after library_end, so a failure can't leave the begin call without its end. */
    if (!complete) goto out_of_memory;
    int known = 0;
    /* Goes by the two sources and not by the answers: a device whose list entry has an empty id is
       still known. */
    for (int i = 0; i < ROW_COUNT; ++i) known = known || rows[i].in_list || rows[i].in_storage;
    answer_text(out, "mac", mac);
    answer_bool(out, "known", known);
    if (out->json) add_json(out, rows, ROW_COUNT, report);
    else print_table(rows, ROW_COUNT, report, mac);
    status = known ? EXIT_FOUND : EXIT_NOT_FOUND;
    goto done;
out_of_memory:
    fprintf(stderr, "selvarctl: out of memory\n");
done:
    /* `rows` is null when its own allocation failed, and then there is nothing inside to free. */
    for (int i = 0; rows != NULL && i < ROW_COUNT; ++i) free_row(&rows[i]);
    free(rows);
    free(report);
    return status;
}
