/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#include "findings.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Collects what the checks find and prints it, as plain text or as JSON. add_finding takes a
   message made with text_printf, stores a printable copy in a growing array and counts it by
   severity. print_findings then writes the findings and a summary, and frees the array. Running
   out of memory does not stop the work: it sets a flag in the shared struct findings, which the
   summary reports. The names here are indexed by severity and serve both forms of output. */
static const char *const severity_names[SEVERITY_COUNT] = {"error", "warning", "note"};

char *text_printf(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(NULL, 0, format, arguments);
    va_end(arguments);
    char *text = length < 0 ? NULL : malloc((size_t)length + 1);
    if (text == NULL) return NULL;
    /* Started again, because the first pass used the arguments up. */
    va_start(arguments, format);
    vsnprintf(text, (size_t)length + 1, format, arguments);
    va_end(arguments);
    return text;
}

/* The length of the well-formed UTF-8 sequence at `at`, or 0: the ranges
 * of its second byte by its first (RFC 3629), the others 80..BF. */
static int utf8_length(const unsigned char *at) {
    static const struct {
        unsigned char first_low, first_high, second_low, second_high, length;
    } forms[] = {{0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3}, {0xE1, 0xEC, 0x80, 0xBF, 3},
                 {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3}, {0xF0, 0xF0, 0x90, 0xBF, 4},
                 {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4}};
    for (size_t i = 0; i < sizeof forms / sizeof forms[0]; ++i) {
        if (at[0] < forms[i].first_low || at[0] > forms[i].first_high) continue;
        /* No two rows share a first byte, so a wrong second byte settles it: E0 80 is refused
           because E0 needs A0 or more. A text that ends here fails too, since its null is below
           every range, and the bytes after it are not read. */
        if (at[1] < forms[i].second_low || at[1] > forms[i].second_high) return 0;
        for (int k = 2; k < forms[i].length; ++k) {
            if (at[k] < 0x80 || at[k] > 0xBF) return 0;
        }
        return forms[i].length;
    }
    /* Reached by first bytes that no row holds: below C2, or above F4. */
    return 0;
}

/* Another vendor's text as a finding shows it: control bytes and bytes
 * that are no UTF-8 as \xHH, so that a terminal shows them and a JSON
 * reader takes the document. Null stays null. */
static char *visible_copy(const char *text) {
    if (text == NULL) return NULL;
    /* At worst every byte becomes four characters, such as \x1b, so two control bytes need 8 and
       the closing null. */
    char *copy = malloc(strlen(text) * 4 + 1);
    if (copy == NULL) return NULL;
    char *to = copy;
    for (const unsigned char *at = (const unsigned char *)text; *at != '\0';) {
        /* The bytes to copy as they are: a whole UTF-8 sequence, or one plain ASCII character. 0
           marks a byte to be written as \xHH. */
        const int length = *at >= 0x80 ? utf8_length(at) : *at < 0x20 || *at == 0x7F ? 0 : 1;
        if (length == 0) {
            /* Steps over one byte only, so that what follows a broken sequence is still read: C3
               41 becomes \xc3 and then A. */
            to += sprintf(to, "\\x%02x", *at++);
            continue;
        }
        memcpy(to, at, (size_t)length);
        to += length;
        at += length;
    }
    *to = '\0';
    return copy;
}

/* Makes room for one more item, with capacities of 16, 32, 64 and so on. On failure it returns
   null and leaves the old array and capacity as they were, so the caller must not overwrite its
   pointer before testing the result. */
void *grow_array(void *items, size_t *capacity, size_t count, size_t size) {
    if (count < *capacity) return items;
    const size_t more = *capacity ? 2 * *capacity : 16;
    void *grown = realloc(items, more * size);
    if (grown != NULL) *capacity = more;
    return grown;
}

/* Takes over `message` and `consequence` and frees them on every path. The did and path in `where`
   stay the caller's and are copied; `source` and `rule` are kept as pointers and have to outlive
   the findings. */
void add_finding(struct findings *findings, enum severity severity, const char *source, struct place where,
                 const char *rule, char *message, char *consequence) {
    struct finding *items = grow_array(findings->items, &findings->capacity, findings->count, sizeof *items);
    if (items == NULL) {
        /* The finding is dropped and not counted, so this flag is the only trace of it. */
        findings->out_of_memory = 1;
        free(message);
        free(consequence);
        return;
    }
    findings->items = items;
    where.did = visible_copy(where.did);
    where.path = visible_copy(where.path);
    char *shown_message = visible_copy(message), *shown_consequence = visible_copy(consequence);
    free(message);
    free(consequence);
    /* Also catches a null that the caller's own text_printf returned. The finding is still kept,
       and its missing text is printed as such. */
    if (shown_message == NULL || shown_consequence == NULL) findings->out_of_memory = 1;
    findings->items[findings->count++] =
        (struct finding){severity, source, where, rule, shown_message, shown_consequence};
    findings->by_severity[severity] += 1;
}

/* Notes alone do not count: three notes give 0, one warning gives 1. */
int findings_matter(const struct findings *findings) {
    return findings->by_severity[SEVERITY_ERROR] + findings->by_severity[SEVERITY_WARNING] > 0;
}

/* ---- plain ------------------------------------------------------------- */

/* "record 3 (line 9, column 3, did "d-3")", "line 17", "/opt/...". */
static void print_place(const struct place *where) {
    /* A negative number or a null text means that part is not known and is left out. A path stands
       alone, without the other parts. */
    const char *separator = "";
    if (where->path != NULL) {
        printf(" %s", where->path);
        return;
    }
    if (where->record >= 0) printf(" record %ld (", where->record);
    else if (where->line >= 0 || where->did != NULL) putchar(' ');
    if (where->line >= 0) {
        printf("line %ld", where->line);
        if (where->column >= 0) printf(", column %ld", where->column);
        if (where->offset >= 0) printf(", byte %ld", where->offset);
        /* Set once a line was printed, so that a did without a line does not begin with a comma. */
        separator = ", ";
    }
    if (where->did != NULL) {
        printf("%sdid \"%s\"", separator, where->did); /* already visible */
    }
    if (where->record >= 0) putchar(')');
}

static void print_plain(const struct finding *finding) {
    printf("%s: %s", severity_names[finding->severity], finding->source);
    print_place(&finding->where);
    printf(": %s [%s]\n  %s\n", finding->message ? finding->message : "(out of memory)", finding->rule,
           finding->consequence ? finding->consequence : "(out of memory)");
}

/* Zero takes the plural, as in "0 records". */
static const char *plural(long count, const char *one, const char *many) { return count == 1 ? one : many; }

static void print_summary(const struct findings *findings) {
    printf("checked %ld %s with %ld %s and %ld storage file %s: ", findings->records,
           plural(findings->records, "record", "records"), findings->macs, plural(findings->macs, "MAC", "MACs"),
           findings->storage_lines, plural(findings->storage_lines, "line", "lines"));
    /* An empty list is good news only if no finding was lost for want of memory. */
    if (findings->count == 0 && !findings->out_of_memory) {
        puts("no problems found");
        return;
    }
    const long *by = findings->by_severity;
    printf("%ld %s, %ld %s, %ld %s%s\n", by[SEVERITY_ERROR], plural(by[SEVERITY_ERROR], "error", "errors"),
           by[SEVERITY_WARNING], plural(by[SEVERITY_WARNING], "warning", "warnings"), by[SEVERITY_NOTE],
           plural(by[SEVERITY_NOTE], "note", "notes"), findings->out_of_memory ? " (out of memory: some lost)" : "");
}

/* ---- JSON -------------------------------------------------------------- */

static void add_place_number(cJSON *where, const char *name, long number) {
    /* Leaves an unknown number out of the object instead of writing a negative one. */
    if (number >= 0) cJSON_AddNumberToObject(where, name, (double)number);
}

static cJSON *json_of(const struct finding *finding) {
    cJSON *item = cJSON_CreateObject();
    cJSON *where = cJSON_CreateObject();
    /* Either object may be the one that failed; cJSON_Delete accepts null, so both can be passed
       to it. */
    if (item == NULL || where == NULL) {
        cJSON_Delete(item);
        cJSON_Delete(where);
        return NULL;
    }
    cJSON_AddStringToObject(item, "severity", severity_names[finding->severity]);
    cJSON_AddStringToObject(item, "source", finding->source);
    add_place_number(where, "line", finding->where.line);
    add_place_number(where, "column", finding->where.column);
    add_place_number(where, "offset", finding->where.offset);
    add_place_number(where, "record", finding->where.record);
    if (finding->where.did != NULL) cJSON_AddStringToObject(where, "did", finding->where.did);
    if (finding->where.path != NULL) cJSON_AddStringToObject(where, "path", finding->where.path);
    /* From here on `where` belongs to `item` and is freed with it. */
    cJSON_AddItemToObject(item, "where", where);
    cJSON_AddStringToObject(item, "rule", finding->rule);
    /* A text lost for want of memory becomes null, so that the member is still there for a reader. */
    cJSON_AddItemToObject(item, "message", finding->message ? cJSON_CreateString(finding->message) : cJSON_CreateNull());
    cJSON_AddItemToObject(item, "consequence",
                          finding->consequence ? cJSON_CreateString(finding->consequence) : cJSON_CreateNull());
    return item;
}

static cJSON *json_summary(const struct findings *findings) {
    cJSON *summary = cJSON_CreateObject();
    if (summary == NULL) return NULL;
    cJSON_AddNumberToObject(summary, "records", (double)findings->records);
    cJSON_AddNumberToObject(summary, "macs", (double)findings->macs);
    cJSON_AddNumberToObject(summary, "storage_lines", (double)findings->storage_lines);
    for (int severity = 0; severity < SEVERITY_COUNT; ++severity) {
        char name[16];
        /* Makes the member names from the severities: "error" gives "errors". The longest,
           "warnings", fits easily. */
        snprintf(name, sizeof name, "%ss", severity_names[severity]);
        cJSON_AddNumberToObject(summary, name, (double)findings->by_severity[severity]);
    }
    cJSON_AddBoolToObject(summary, "complete", !findings->out_of_memory);
    return summary;
}

void free_findings(struct findings *findings) {
    for (size_t i = 0; i < findings->count; ++i) {
        struct finding *finding = &findings->items[i];
        free(finding->message);
        free(finding->consequence);
        /* The const is cast away because add_finding put its own copies here. `source` and `rule`
           are not freed, being borrowed. */
        free((char *)finding->where.did);
        free((char *)finding->where.path);
    }
    free(findings->items);
    /* Leaves an empty array that can be freed again or refilled. The counts by severity and the
       memory flag are kept, so findings_matter still answers afterwards. */
    findings->items = NULL;
    findings->count = findings->capacity = 0;
}

/* Prints and then empties the findings, so anything that needs the single items has to read them
   before. Quiet leaves just the summary, in both forms. */
void print_findings(struct output *out, struct findings *findings) {
    if (out->json) {
        cJSON *list = cJSON_CreateArray();
        for (size_t i = 0; i < findings->count && list != NULL; ++i) {
            cJSON *item = json_of(&findings->items[i]);
            if (item != NULL) cJSON_AddItemToArray(list, item);
        }
        /* A quiet run does not hand the list on, so it is deleted here. */
        if (out->quiet) cJSON_Delete(list);
        else answer_item(out, "findings", list);
        answer_item(out, "summary", json_summary(findings));
    } else {
        for (size_t i = 0; i < findings->count && !out->quiet; ++i) print_plain(&findings->items[i]);
        print_summary(findings);
    }
    free_findings(findings);
}
