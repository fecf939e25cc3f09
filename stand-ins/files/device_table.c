/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* File-backed stand-in for the router's device-table reader over
 * /tmp/devices.json: a JSON array whose element N is device N, an object of
 * text members ("name", "mac", "ip", "connInterface", ...). Like the real
 * reader it keeps the opened table between json_init and json_exit. */
#include "paths.h"
#include "selvar/outside.h"
#include "read_file.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WHO "device-table stand-in"

static _Thread_local cJSON *opened_table;

int json_exit(void) {
    cJSON_Delete(opened_table);
    opened_table = NULL;
    return 0;
}

int json_init(const char *path) {
    json_exit();
    if (path == NULL) return -1;
    char *text = standin_read_file(WHO, path);
    if (text == NULL) return -1;
    opened_table = cJSON_Parse(text);
    free(text);
    if (!cJSON_IsArray(opened_table)) {
        fprintf(stderr, WHO ": %s is not a JSON array of devices; no device is known\n", path);
        json_exit();
        return -1;
    }
    return 0;
}

int json_get_device_value(int device, const char *key, char *buf, int size) {
    if (opened_table == NULL || key == NULL || buf == NULL || size <= 0) return -1;
    const cJSON *entry = device >= 0 ? cJSON_GetArrayItem(opened_table, device) : NULL;
    if (entry == NULL) {
        fprintf(stderr, WHO ": device %d is not in the table\n", device);
        return -1;
    }
    const cJSON *value = cJSON_GetObjectItemCaseSensitive(entry, key);
    if (!cJSON_IsString(value)) return -1;
    strncpy(buf, value->valuestring, (size_t)size - 1);
    buf[size - 1] = '\0';
    return 0;
}
