/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The findings as they are printed: as compilers print theirs, with a
 * summary by rule, or as one JSON document. */
#define _POSIX_C_SOURCE 200809L
#include "render.h"

#include "platform/router_paths.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- plain ------------------------------------------------------------- */

/* The file a finding is in, as editors and CI annotations take it: under
 * --root the file in DIR standing for the source; on a router the file,
 * and for the list, which has no file there, the agent's function. */
static void print_file(const struct findings *findings, const struct finding *finding) {
    const char *root = findings->options.root;
    const char *file = strcmp(finding->source, "device list") == 0    ? SELVAR_DEVICE_LIST_PATH
                       : strcmp(finding->source, "storage file") == 0 ? SELVAR_STORAGE_FILE_PATH
                                                                      : SELVAR_LEASE_LINK_PATH;
    if (root != NULL) {
        const size_t length = strlen(root);
        printf("%.*s%s", (int)(length > 1 && root[length - 1] == '/' ? length - 1 : length), root, file);
    } else if (strcmp(finding->source, "device list") == 0) {
        fputs("vx_box_get_devices", stdout);
    } else {
        fputs(file, stdout);
    }
}

/* gcc's colours: bold places, red errors, magenta warnings, cyan notes. */
static const char *const severity_colors[SEVERITY_COUNT] = {"\033[1;31m", "\033[1;35m", "\033[1;36m"};

/* "FILE:LINE:COLUMN: warning: record 4 (did "d-5"): MESSAGE [rule]", then
 * the consequence, indented. */
static void print_plain(const struct findings *findings, const struct finding *finding) {
    const int color = findings->options.color;
    const struct place *where = &finding->where;
    if (color) fputs("\033[1m", stdout);
    print_file(findings, finding);
    if (where->line >= 0) printf(":%ld:%ld", where->line, where->column >= 0 ? where->column : 1L);
    if (color) fputs("\033[0m", stdout);
    const enum severity severity = finding->rule->severity;
    printf(": %s%s:%s ", color ? severity_colors[severity] : "", severity_names[severity], color ? "\033[0m" : "");
    if (where->mac != NULL) printf("device %s: ", where->mac);
    if (where->record >= 0) {
        printf("record %ld", where->record);
        if (where->did != NULL) printf(" (did \"%s\")", where->did); /* already visible */
        fputs(": ", stdout);
    }
    printf("%s [%s]\n  %s\n", finding->message ? finding->message : "(out of memory)", finding->rule->id,
           finding->consequence ? finding->consequence : "(out of memory)");
}

static const char *plural(long count, const char *one, const char *many) { return count == 1 ? one : many; }

static void count_by_rule(const struct findings *findings, long *by_rule) {
    for (int i = 0; i < rule_count; ++i) by_rule[i] = 0;
    for (size_t i = 0; i < findings->count; ++i) by_rule[findings->items[i].rule - rules] += 1;
}

static void print_summary(const struct findings *findings) {
    printf("checked %ld %s with %ld %s and %ld storage file %s: ", findings->records,
           plural(findings->records, "record", "records"), findings->macs, plural(findings->macs, "MAC", "MACs"),
           findings->storage_lines, plural(findings->storage_lines, "line", "lines"));
    const long *by = findings->by_severity;
    if (findings->count == 0 && !findings->out_of_memory) {
        fputs("no problems found", stdout);
    } else {
        printf("%ld %s, %ld %s, %ld %s", by[SEVERITY_ERROR], plural(by[SEVERITY_ERROR], "error", "errors"),
               by[SEVERITY_WARNING], plural(by[SEVERITY_WARNING], "warning", "warnings"), by[SEVERITY_NOTE],
               plural(by[SEVERITY_NOTE], "note", "notes"));
    }
    if (findings->ignored > 0) printf(" (%ld ignored)", findings->ignored);
    puts(findings->out_of_memory ? "; out of memory: the check could not finish" : "");
    long by_rule[RULE_COUNT];
    count_by_rule(findings, by_rule);
    for (int i = 0; i < rule_count && findings->count > 0; ++i) {
        if (by_rule[i] == 0) continue;
        printf("  %-22s %-7s %ld", rules[i].id, severity_names[rules[i].severity], by_rule[i]);
        if (by_rule[i] > SHOWN_PER_RULE && !findings->options.all)
            printf(" (%d shown; --all shows every one)", SHOWN_PER_RULE);
        putchar('\n');
    }
}

/* ---- JSON -------------------------------------------------------------- */

static void add_place_number(cJSON *where, const char *name, long number) {
    if (number >= 0) cJSON_AddNumberToObject(where, name, (double)number);
}

static cJSON *json_of(const struct finding *finding) {
    cJSON *item = cJSON_CreateObject();
    cJSON *where = cJSON_CreateObject();
    if (item == NULL || where == NULL) {
        cJSON_Delete(item);
        cJSON_Delete(where);
        return NULL;
    }
    cJSON_AddStringToObject(item, "severity", severity_names[finding->rule->severity]);
    cJSON_AddStringToObject(item, "source", finding->source);
    add_place_number(where, "line", finding->where.line);
    add_place_number(where, "column", finding->where.column);
    add_place_number(where, "offset", finding->where.offset);
    add_place_number(where, "record", finding->where.record);
    if (finding->where.did != NULL) cJSON_AddStringToObject(where, "did", finding->where.did);
    if (finding->where.path != NULL) cJSON_AddStringToObject(where, "path", finding->where.path);
    if (finding->where.mac != NULL) cJSON_AddStringToObject(where, "mac", finding->where.mac);
    cJSON_AddItemToObject(item, "where", where);
    cJSON_AddStringToObject(item, "rule", finding->rule->id);
    cJSON_AddItemToObject(item, "message",
                          finding->message ? cJSON_CreateString(finding->message) : cJSON_CreateNull());
    cJSON_AddItemToObject(item, "consequence",
                          finding->consequence ? cJSON_CreateString(finding->consequence) : cJSON_CreateNull());
    if (finding->answer_count > 0) {
        static const char *const from_names[] = {"list", "storage", "both"};
        cJSON *answers = cJSON_AddArrayToObject(item, "answers");
        for (int i = 0; i < finding->answer_count && answers != NULL; ++i) {
            const struct answer *answer = &finding->answers[i];
            cJSON *one = cJSON_CreateObject();
            if (one == NULL) break;
            cJSON_AddStringToObject(one, "lookup", answer->lookup);
            cJSON_AddStringToObject(one, "from", from_names[answer->from]);
            cJSON_AddItemToObject(one, "answer",
                                  answer->value ? cJSON_CreateString(answer->value) : cJSON_CreateNull());
            cJSON_AddItemToArray(answers, one);
        }
    }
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
        snprintf(name, sizeof name, "%ss", severity_names[severity]);
        cJSON_AddNumberToObject(summary, name, (double)findings->by_severity[severity]);
    }
    cJSON *by_rule = cJSON_AddObjectToObject(summary, "rules");
    long counts[RULE_COUNT];
    count_by_rule(findings, counts);
    for (int i = 0; i < rule_count && by_rule != NULL; ++i) {
        if (counts[i] > 0) cJSON_AddNumberToObject(by_rule, rules[i].id, (double)counts[i]);
    }
    cJSON_AddNumberToObject(summary, "ignored", (double)findings->ignored);
    cJSON_AddBoolToObject(summary, "complete", !findings->out_of_memory);
    return summary;
}

void print_findings(struct output *out, struct findings *findings) {
    if (out->json) {
        cJSON *list = cJSON_CreateArray();
        for (size_t i = 0; i < findings->count && list != NULL; ++i) {
            cJSON *item = json_of(&findings->items[i]);
            if (item != NULL) cJSON_AddItemToArray(list, item);
        }
        if (out->quiet) cJSON_Delete(list);
        else answer_item(out, "findings", list);
        answer_item(out, "summary", json_summary(findings));
    } else {
        long shown[RULE_COUNT] = {0};
        for (size_t i = 0; i < findings->count && !out->quiet; ++i) {
            const struct finding *finding = &findings->items[i];
            if (shown[finding->rule - rules]++ < SHOWN_PER_RULE || findings->options.all)
                print_plain(findings, finding);
        }
        print_summary(findings);
    }
    free_findings(findings);
}
