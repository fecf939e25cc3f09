/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What the device list and the storage file together do to each device:
 * the id the lookups use, and what each attribute lookup finds. */
#define _POSIX_C_SOURCE 200809L
#include "devices.h"

#include "rules/limits.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char devices_prefix[] = SELVAR_DEVICES_PREFIX;

/* ---- each device: the id the lookups use, and what it finds ------------- */

/* The device as the lookups of one of its MACs see it. */
struct device {
    const cJSON *record; /* the list's record answering, or null */
    struct place where;  /* the record, or the storage file's id line */
    const char *source;
    const char *mac;                /* the MAC looked up */
    const char *id;                 /* the id the lookups use; null for none */
    const struct stored_id *stored; /* the storage file's id for the MAC */
    /* The record's members the lookups read, as cJSON_GetObjectItem finds
     * them (the first, whatever its letters' case), and what the storage
     * readers answer under `id`: each found once. */
    const cJSON *did;
    const cJSON *member[ATTRIBUTE_COUNT];
    const struct stored_device *answer[ATTRIBUTE_COUNT];
};

/* The record's members the lookups read, as they find them. */
static void find_members(struct device *device) {
    if (device->record == NULL) return;
    device->did = cJSON_GetObjectItem(device->record, "did");
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
        device->member[i] = cJSON_GetObjectItem(device->record, attributes[i].list_member);
}

/* Whether the list answers attribute `i` for the device itself. */
static int list_answers(const struct device *device, int i) { return is_json_text(device->member[i]); }

/* What the storage reader of attribute `i` answers for the device. */
static const char *stored_value(const struct device *device, int i) {
    return device->answer[i] != NULL ? device->answer[i]->value[i] : NULL;
}

/* What the lookup of attribute `i` with fallback answers. */
static const char *answer_of(const struct device *device, int i) {
    /* is_json_text is false for a null member. */
    return is_json_text(device->member[i])
               ? device->member[i]->valuestring  // NOLINT(clang-analyzer-core.NullDereference)
               : stored_value(device, i);
}

/* Where the storage readers find each attribute for the id, held to 255
 * characters as they hold it; null for nowhere. */
static void storage_answers(const struct storage_view *storage, const char *id,
                            const struct stored_device *answers[ATTRIBUTE_COUNT]) {
    char held[SELVAR_STORED_ID_SIZE] = "";
    if (id != NULL) {
        const size_t length = strnlen(id, sizeof held - 1);
        memcpy(held, id, length);
        held[length] = '\0';
    }
    if (held[0] != '\0') {
        stored_answers(storage, held, answers);
        return;
    }
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) answers[i] = NULL;
}

/* A record without a "did" text: the id lookup asks the storage file. */
static void check_missing_did(const struct device *device, struct findings *findings) {
    const cJSON *did = device->did;
    const struct stored_id *stored = device->stored;
    char *message = did == NULL ? text_printf("the record has no \"did\"")
                                : text_printf("\"%s\" is %s, not text", did->string, json_type_name(did));
    if (stored != NULL)
        add_finding(findings, did == NULL ? "record-without-did" : "not-text", device->source, device->where, message,
                    text_printf("the id lookup takes it as absent: the id comes from the storage file, \"%s\" "
                                "(line %ld)",
                                stored->id, stored->line));
    else
        add_finding(findings, "no-id", device->source, device->where, message,
                    text_printf("the storage file gives %s no id either: the device-info report sends an empty "
                                "\"device_id\", and no attribute is read from the storage file",
                                device->mac));
    add_answer(findings, "id", FROM_BOTH, device->id);
}

static void check_id(const struct device *device, struct findings *findings) {
    const struct stored_id *stored = device->stored;
    const char *source = device->source;
    if (device->record != NULL && !is_json_text(device->did)) {
        check_missing_did(device, findings);
        return;
    }
    if (device->id != NULL && device->id[0] == '\0') {
        add_finding(findings, "empty-value", source, device->where, text_printf("\"did\" is the empty text"),
                    text_printf("the id lookup answers it, empty, and never asks the storage file%s%s%s: the "
                                "device-info report sends an empty \"device_id\", and no attribute is read from "
                                "the storage file",
                                stored ? " (which gives \"" : "", stored ? stored->id : "", stored ? "\")" : ""));
        add_answer(findings, "id", FROM_LIST, "");
        add_answer(findings, "id", FROM_BOTH, "");
        return;
    }
    /* With a stored id, the device's id is the list's or that one. */
    if (device->record != NULL && stored != NULL &&
        strcmp(stored->id, device->id) != 0)  // NOLINT(clang-analyzer-core.NonNullParamChecker)
        add_finding(findings, "id-differs", source, device->where,
                    text_printf("the storage file gives %s the id \"%s\" (line %ld), the list \"%s\"", device->mac,
                                stored->id, stored->line, device->id),
                    text_printf("the list's \"did\" answers: the storage readers look the device's attributes up "
                                "under \"%s\", not \"%s\"",
                                device->id, stored->id));
    if (device->record != NULL && stored != NULL && strcmp(stored->id, device->id) != 0) {
        add_answer(findings, "id", FROM_BOTH, device->id);
        add_answer(findings, "id", FROM_STORAGE, stored->id);
    }
    if (device->id != NULL && strlen(device->id) >= SELVAR_REPORT_ID_SIZE)
        add_finding(findings, "value-cut", source, device->where,
                    text_printf("the id has %zu characters", strlen(device->id)),
                    text_printf("the device-info report sends its first %d", SELVAR_REPORT_ID_SIZE - 1));
}

/* What the storage reader answers for the device, said for a consequence. */
static char *storage_says(const struct device *device, const struct stored_device *answer, int i) {
    if (device->id == NULL || device->id[0] == '\0')
        return text_printf("nothing: the storage reader has no id to read the storage file with");
    return answer
               ? text_printf("the storage file's \"%s\" (line %ld)", attributes[i].storage_key, answer->first_line[i])
               : text_printf("nothing, since the storage file has no \"%s\" for it", attributes[i].storage_key);
}

/* The storage key without its "=": the name a list might use instead. */
static int has_unread_twin(const cJSON *record, int i, char *twin, size_t size) {
    const char *key = attributes[i].storage_key;
    snprintf(twin, size, "%.*s", (int)(strlen(key) - 1), key);
    return strcmp(twin, attributes[i].list_member) != 0 && cJSON_GetObjectItem(record, twin) != NULL;
}

static void check_attribute(const struct device *device, const struct storage_view *storage, int i,
                            struct findings *findings) {
    const cJSON *member = device->member[i];
    const struct stored_device *answer = device->answer[i];
    const char *source = device->source;
    char twin[32];
    if (member == NULL) {
        if (!has_unread_twin(device->record, i, twin, sizeof twin)) return;
        char *says = storage_says(device, answer, i);
        add_finding(findings, "unread-member", source, device->where,
                    text_printf("the record has \"%s\" but no \"%s\"", twin, attributes[i].list_member),
                    text_printf("the %s lookup reads \"%s\", never \"%s\": it answers %s", attributes[i].name,
                                attributes[i].list_member, twin, says ? says : ""));
        free(says);
        add_answer(findings, attributes[i].name, FROM_BOTH, answer_of(device, i));
        return;
    }
    if (!is_json_text(member)) {
        char *says = storage_says(device, answer, i);
        add_finding(findings, "not-text", source, device->where,
                    text_printf("\"%s\" is %s, not text", member->string, json_type_name(member)),
                    text_printf("the lookup takes it as absent and answers %s", says ? says : ""));
        free(says);
        add_answer(findings, attributes[i].name, FROM_BOTH, answer_of(device, i));
        return;
    }
    const size_t length = strlen(member->valuestring);
    if (length == 0) {
        /* What the storage file holds for the device, read or not. */
        const char *stored_id = device->id != NULL && device->id[0] != '\0' ? device->id
                                : device->stored != NULL                    ? device->stored->id
                                                                            : NULL;
        const struct stored_device *answers[ATTRIBUTE_COUNT];
        storage_answers(storage, stored_id, answers);
        const struct stored_device *held = answers[i];
        add_finding(findings, held ? "empty-value" : "empty-attribute", source, device->where,
                    text_printf("\"%s\" is the empty text", member->string),
                    held ? text_printf("the lookup answers it, empty, and never reads the storage file's \"%s\" "
                                       "(line %ld)",
                                       attributes[i].storage_key, held->first_line[i])
                         : text_printf("the lookup answers it, empty; the storage file has no \"%s\" for it either",
                                       attributes[i].storage_key));
        add_answer(findings, attributes[i].name, FROM_LIST, "");
        add_answer(findings, attributes[i].name, FROM_BOTH, "");
    } else if (strcmp(attributes[i].name, "name") == 0 && length >= SELVAR_REPORT_NAME_SIZE) {
        add_finding(findings, "value-cut", source, device->where,
                    text_printf("\"%s\" has %zu characters", member->string, length),
                    text_printf("the device-info report sends its first %d", SELVAR_REPORT_NAME_SIZE - 1));
    } else if (length >= SELVAR_REPORT_NAME_SIZE) {
        /* The lookups copy what the caller's buffer holds; firmware sizes
         * its buffers as the report does its name. */
        add_finding(findings, "value-long", source, device->where,
                    text_printf("\"%s\" has %zu characters", member->string, length),
                    text_printf("the %s lookup answers it whole only into a buffer of %zu bytes or more: a caller's "
                                "buffer of %d, as the report holds a name, gets its first %d",
                                attributes[i].name, length + 1, SELVAR_REPORT_NAME_SIZE, SELVAR_REPORT_NAME_SIZE - 1));
        add_answer(findings, attributes[i].name, FROM_BOTH, member->valuestring);
    }
}

/* The attribute readers search "/devices/" and the id, as a substring of a
 * piece: an id that is the start of another also finds that one's lines. */
static void check_id_in_storage(const struct device *device, const struct storage_view *storage,
                                struct findings *findings) {
    if (device->id == NULL || device->id[0] == '\0' || !storage->readable) return;
    const size_t length = strlen(device->id);
    const size_t held = length < SELVAR_STORED_ID_SIZE ? length : SELVAR_STORED_ID_SIZE - 1;
    if (sizeof devices_prefix - 1 + held > SELVAR_ATTRIBUTE_PIECE_LIMIT) {
        add_finding(findings, "storage-long-id", device->source, device->where,
                    text_printf("the id has %zu characters: the attribute readers hold %d of it and search "
                                "\"/devices/\" and them within pieces of %d",
                                length, SELVAR_STORED_ID_SIZE - 1, SELVAR_ATTRIBUTE_PIECE_LIMIT),
                    text_printf("no attribute of this device is read from the storage file"));
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i) add_answer(findings, attributes[i].name, FROM_STORAGE, NULL);
        return;
    }
    /* One finding for each other id answering, its attributes listed. */
    const struct stored_device *others[ATTRIBUTE_COUNT];
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        const struct stored_device *answer = list_answers(device, i) ? NULL : device->answer[i];
        others[i] = answer != NULL && strcmp(answer->id, device->id) != 0 ? answer : NULL;
    }
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (others[i] == NULL) continue;
        char lines[ATTRIBUTE_COUNT * 48] = "";
        int answered[ATTRIBUTE_COUNT] = {0};
        for (int j = i; j < ATTRIBUTE_COUNT; ++j) {
            if (others[j] != others[i]) continue;
            snprintf(lines + strlen(lines), sizeof lines - strlen(lines), "%s%s (line %ld)", j > i ? ", " : "",
                     attributes[j].storage_key, others[j]->first_line[j]);
            answered[j] = 1;
            if (j > i) others[j] = NULL;
        }
        add_finding(findings, "id-prefix", device->source, device->where,
                    text_printf("the id \"%s\" is the start of the id \"%s\"", device->id, others[i]->id),
                    text_printf("the storage readers search \"/devices/%s\", which the other device's lines hold too, "
                                "and first: this device answers its %s",
                                device->id, lines));
        for (int j = i; j < ATTRIBUTE_COUNT; ++j) {
            if (answered[j]) add_answer(findings, attributes[j].name, FROM_BOTH, answer_of(device, j));
        }
    }
}

static void check_device(struct device *device, const struct storage_view *storage, struct findings *findings) {
    storage_answers(storage, device->id, device->answer);
    check_id(device, findings);
    if (device->record != NULL) {
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i) check_attribute(device, storage, i, findings);
    }
    check_id_in_storage(device, storage, findings);
}

/* Lower-case MAC text of `mac`, as the storage scan writes it; 0 when it
 * is no MAC text. */
static int small_letters_of(const char *mac, char small[18]) {
    if (!is_mac_text(mac)) return 0;
    mac_in_small_letters(mac, small);
    return 1;
}

void check_listed_device(const cJSON *record, struct place where, const char *mac, const struct storage_view *storage,
                         struct findings *findings) {
    char small[18];
    where.mac = mac;
    struct device device = {record, where, "device list", mac, NULL, NULL, NULL, {NULL}, {NULL}};
    find_members(&device);
    if (small_letters_of(mac, small)) device.stored = stored_id_of(storage, small);
    /* is_json_text is false for a null member. */
    device.id = is_json_text(device.did) ? device.did->valuestring  // NOLINT(clang-analyzer-core.NullDereference)
                : device.stored != NULL  ? device.stored->id
                                         : NULL;
    check_device(&device, storage, findings);
}

static int by_id(const void *a, const void *b) {
    return strcmp((*(const struct stored_id *const *)a)->id, (*(const struct stored_id *const *)b)->id);
}

void check_stored_devices(const struct list_view *list, const struct storage_view *storage, struct findings *findings) {
    const struct stored_id **answering = calloc(storage->id_count + 1, sizeof(const struct stored_id *));
    if (answering == NULL) {
        findings->out_of_memory = 1;
        return;
    }
    size_t count = 0;
    for (size_t i = 0; i < storage->id_count; ++i) {
        const struct stored_id *entry = &storage->ids[i];
        if ((i == 0 || entry[-1].key != entry->key) && listed_mac_of(list, entry->mac) == NULL)
            answering[count++] = entry;
    }
    if (count > 0) qsort(answering, count, sizeof(const struct stored_id *), by_id);
    for (size_t i = 0; i < count; ++i) {
        if (i > 0 && strcmp(answering[i - 1]->id, answering[i]->id) == 0) continue;
        struct place where = PLACE_NOWHERE;
        where.line = answering[i]->line;
        where.mac = answering[i]->mac;
        struct device device = {NULL, where,  "storage file", answering[i]->mac, answering[i]->id, answering[i],
                                NULL, {NULL}, {NULL}};
        check_device(&device, storage, findings);
    }
    free(answering);
}
