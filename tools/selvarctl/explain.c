/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* One row for the id and each attribute: the device list's value (under
 * its member name), the storage file's (under its key) and the answer of
 * the lookup with fallback, then what a device-info report would send.
 * Everything comes from the library's own functions, and the report's
 * traffic state from the access control, as the report asks it: nothing
 * is sent. */
#define _POSIX_C_SOURCE 200809L
#include "explain.h"

#include "common/report_rules.h"
#include "lookups.h"
#include "selvar.h"
#include "selvar/outside.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The id's row, then one for each attribute. */
enum { ROW_COUNT = 1 + ATTRIBUTE_COUNT };

struct row {
    const char *field;
    const char *list_member;
    const char *storage_key;
    const struct attribute *attribute; /* null for the id */
    char list_value[VALUE_SIZE];
    char storage_value[VALUE_SIZE];
    char answer[VALUE_SIZE];
    int in_list, in_storage;
    char note[1024];
};

static void fill_id_row(struct row *row, const char *mac) {
    row->in_list = get_device_info_from_vxApi(mac, row->list_value, sizeof row->list_value, "did");
    unsigned char octets[6];
    row->in_storage = parse_octets(mac, octets) && get_device_id_from_vxStorage(octets, row->storage_value);
    get_device_id_from_vxcloud(mac, row->answer, sizeof row->answer);
}

static void fill_attribute_row(struct row *row, const char *mac) {
    row->in_list = get_device_info_from_vxApi(mac, row->list_value, sizeof row->list_value, row->list_member);
    row->in_storage = row->attribute->stored(mac, row->storage_value, sizeof row->storage_value);
    row->attribute->with_fallback(mac, row->answer, sizeof row->answer);
}

static int ends_in_line_end(const char *value) {
    const size_t length = strlen(value);
    return length > 0 && (value[length - 1] == '\n' || value[length - 1] == '\r');
}

/* A "did" of the device list that begins with `id` and goes on: the
 * storage file's lines of that device also carry "/devices/<id>". */
static int longer_id_of(const char *id, char *longer, size_t size) {
    char *text = NULL;
    const int status = vx_box_get_devices(0, &text);
    cJSON *devices = status == 0 && text != NULL ? cJSON_Parse(text) : NULL;
    free(text);
    int found = 0;
    const size_t length = strlen(id);
    for (cJSON *record = devices != NULL ? devices->child : NULL; record != NULL && !found; record = record->next) {
        const cJSON *did = cJSON_GetObjectItem(record, "did");
        if (cJSON_IsString(did) && strncmp(did->valuestring, id, length) == 0 && did->valuestring[length] != '\0') {
            snprintf(longer, size, "%s", did->valuestring);
            found = 1;
        }
    }
    cJSON_Delete(devices);
    return found;
}

static void add_notes(struct row *rows, int count, const char *mac) {
    struct row *id = &rows[0];
    int small_letters;
    if (!id->in_list && mac_text_at(mac, &small_letters) && !small_letters) {
        char lower[18];
        mac_in_small_letters(mac, lower);
        snprintf(id->note, sizeof id->note,
                 "the device list matches MAC text exactly and lists small letters: try %s", lower);
    }
    char longer[256] = "";
    const int shared_prefix = id->answer[0] != '\0' && longer_id_of(id->answer, longer, sizeof longer);
    for (int i = 1; i < count; ++i) {
        struct row *row = &rows[i];
        if (row->in_list || !row->in_storage) continue;
        if (shared_prefix) {
            snprintf(row->note, sizeof row->note,
                     "the id \"%.255s\" begins \"%.255s\" too: that device's lines also match \"/devices/%.255s\"",
                     id->answer, longer, id->answer);
        } else if (ends_in_line_end(row->answer)) {
            snprintf(row->note, sizeof row->note, "from the storage file, which keeps the line end");
        }
    }
}

struct report {
    char device_id[128];
    char name[256];
    int traffic_blocked;
    char note[160];
};

/* What update_device_info_to_selvar_portal(mac, NULL, -1) would send. */
static void predict_report(struct report *report, const char *mac) {
    memset(report, 0, sizeof *report);
    get_device_id_from_vxcloud(mac, report->device_id, sizeof report->device_id);
    get_device_name_from_vxcloud(mac, report->name, sizeof report->name);
    if (selvar_is_placeholder_name(report->name)) {
        snprintf(report->note, sizeof report->note, "the name \"%.16s\" is sent as the empty text", report->name);
        report->name[0] = '\0';
    } else if (strncmp(report->name, "Unknown", 7) == 0 || strncmp(report->name, "--", 2) == 0) {
        snprintf(report->note, sizeof report->note,
                 "only the exact texts \"Unknown\" and \"--\" are sent empty: this name is sent as it is");
    }
    load_ac_mac_list();
    report->traffic_blocked = selvar_traffic_blocked(-1, get_mac_status(mac));
}

static void print_source(const char *field, const char *label, const char *key, int found, const char *value) {
    printf("%-7s %-13s %-21s ", field, label, key);
    if (found) print_quoted(value);
    else fputs("(none)", stdout);
    putchar('\n');
}

static void print_table(const struct row *rows, int count, const struct report *report, const char *mac) {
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
    struct row *rows = calloc(ROW_COUNT, sizeof *rows);
    struct report *report = malloc(sizeof *report);
    if (rows == NULL || report == NULL) {
        free(rows);
        free(report);
        fprintf(stderr, "selvarctl: out of memory\n");
        return 3;
    }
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
    fill_id_row(&rows[0], mac);
    for (int i = 1; i < ROW_COUNT; ++i) fill_attribute_row(&rows[i], mac);
    add_notes(rows, ROW_COUNT, mac);
    predict_report(report, mac);
    library_end(out);
    int known = 0;
    for (int i = 0; i < ROW_COUNT; ++i) known = known || rows[i].in_list || rows[i].in_storage;
    answer_text(out, "mac", mac);
    answer_bool(out, "known", known);
    if (out->json) add_json(out, rows, ROW_COUNT, report);
    else print_table(rows, ROW_COUNT, report, mac);
    free(rows);
    free(report);
    return known ? 0 : 1;
}
