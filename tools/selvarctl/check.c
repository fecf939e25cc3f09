/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl check: the device list, the storage file, what the two do
 * together to each device's answers, and the lease link. */
#define _POSIX_C_SOURCE 200809L
#include "check.h"

#include "../../src/common/limits.h"
#include "commands.h"
#include "root.h"
#include "selvar.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static const char lease_link[] = "/" ROOT_LEASE_LINK;
/* Kept as an array and not a pointer, so that sizeof minus 1 gives the prefix's length in
   check_id_in_storage. */
static const char devices_prefix[] = SELVAR_DEVICES_PREFIX;

/* ---- each device: the id the lookups use, and what it finds ------------- */

/* The device as the lookups of one of its MACs see it. */
struct device {
    const cJSON *record;          /* the list's record answering, or null */
    struct place where;           /* the record, or the storage file's id line */
    /* "device list" or "storage file": where the finding is shown to come from. It goes together
       with where, and record is null for the second kind. */
    const char *source;
    const char *mac;              /* the MAC looked up */
    /* Borrowed, like the other pointers here: it points at the record's "did" text or at the
       storage entry's id, so the list and storage views must outlive the device. The empty text is
       a different case from null: the list did answer, with nothing in it. */
    const char *id;               /* the id the lookups use; null for none */
    /* Set even when the list supplies the id, so stored->id and id may differ; check_id reports
       that. */
    const struct stored_id *stored; /* the storage file's id for the MAC */
    /* The record's members the lookups read, as cJSON_GetObjectItem finds
     * them (the first, whatever its letters' case), and what the storage
     * readers answer under `id`: each found once. */
    const cJSON *did;
    const cJSON *member[ATTRIBUTE_COUNT];
    /* Filled by check_device before the checks run. A slot is null when the storage file has no
       such attribute under the id, and all are null when the id is null or empty. */
    const struct stored_device *answer[ATTRIBUTE_COUNT];
};

/* One pass over the record's members for those the lookups read; names
 * of another length are passed over without a compare. */
static void find_members(struct device *device) {
    size_t lengths[ATTRIBUTE_COUNT];
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) lengths[i] = strlen(attributes[i].list_member);
    for (const cJSON *member = device->record != NULL ? device->record->child : NULL; member != NULL;
         member = member->next) {
        if (member->string == NULL) continue;
        const size_t length = strlen(member->string);
        /* Testing for null first keeps the first match, as the lookups do. In a record with "DID":
           5 followed by "did": "a1", the number is kept, and the device is then treated as having
           no id text in the list. */
        if (device->did == NULL && length == 3 && same_member_name(member->string, "did")) device->did = member;
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
            if (device->member[i] == NULL && length == lengths[i] &&
                same_member_name(member->string, attributes[i].list_member))
                device->member[i] = member;
        }
    }
}

/* Whether the list answers attribute `i` for the device itself. */
static int list_answers(const struct device *device, int i) { return is_json_text(device->member[i]); }

/* Where the storage readers find each attribute for the id, held to 255
 * characters as they hold it; null for nowhere. */
static void storage_answers(const struct storage_view *storage, const char *id,
                            const struct stored_device *answers[ATTRIBUTE_COUNT]) {
    char held[SELVAR_STORED_ID_SIZE] = "";
    if (id != NULL) {
        /* Cuts the id just as the readers do, so the check sees the same matches they would: of an
           id with 300 characters the first 255 are copied and the terminator goes to held[255]. */
        const size_t length = strnlen(id, sizeof held - 1);
        memcpy(held, id, length);
        held[length] = '\0';
    }
    /* An empty id must not reach the search, because the readers have nothing to look up with; a
       null id leaves held empty and takes the same way out. */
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
    /* Reached only for a device that has a record but no usable "did". A missing member and one of
       the wrong type get different rules, though the lookup falls back to the storage file for
       both. */
    const char *rule = did == NULL ? "record-without-did" : "not-text";
    char *message = did == NULL ? text_printf("the record has no \"did\"")
                                : text_printf("\"%s\" is %s, not text", did->string, json_type_name(did));
    /* The severity follows what is lost. With an id in the storage file, a missing "did" is only a
       note, and a "did" of the wrong type is a warning because the list looks damaged; without one
       it is a warning either way, as the device has no id at all. */
    if (stored != NULL)
        add_finding(findings, did == NULL ? SEVERITY_NOTE : SEVERITY_WARNING, device->source, device->where, rule,
                    message,
                    text_printf("the id lookup takes it as absent: the id comes from the storage file, \"%s\" "
                                "(line %ld)",
                                stored->id, stored->line));
    else
        add_finding(findings, SEVERITY_WARNING, device->source, device->where, rule, message,
                    text_printf("the storage file gives %s no id either: the device-info report sends an empty "
                                "\"device_id\", and no attribute is read from the storage file",
                                device->mac));
}

static void check_id(const struct device *device, struct findings *findings) {
    const struct stored_id *stored = device->stored;
    const char *source = device->source;
    if (device->record != NULL && !is_json_text(device->did)) {
        check_missing_did(device, findings);
        return;
    }
    /* This has to come before the comparison below: an empty "did" would otherwise also be
       reported as differing from the storage file's id, which is the same problem told twice. */
    if (device->id != NULL && device->id[0] == '\0') {
        add_finding(findings, SEVERITY_WARNING, source, device->where, "empty-value",
                    text_printf("\"did\" is the empty text"),
                    text_printf("the id lookup answers it, empty, and never asks the storage file%s%s%s: the "
                                "device-info report sends an empty \"device_id\", and no attribute is read from "
                                "the storage file",
                                stored ? " (which gives \"" : "", stored ? stored->id : "", stored ? "\")" : ""));
        return;
    }
    /* With a record, the id is by now the list's non-empty "did", so the comparison is between the
       two sources. Devices known from the storage file alone have no record and are left out, as
       their id is the stored one. */
    if (device->record != NULL && stored != NULL && strcmp(stored->id, device->id) != 0)
        add_finding(findings, SEVERITY_WARNING, source, device->where, "id-differs",
                    text_printf("the storage file gives %s the id \"%s\" (line %ld), the list \"%s\"", device->mac,
                                stored->id, stored->line, device->id),
                    text_printf("the list's \"did\" answers: the storage readers look the device's attributes up "
                                "under \"%s\", not \"%s\"",
                                device->id, stored->id));
    /* The size includes the terminator, hence "at least" and not "more than": with a size of 64,
       63 characters would fit whole and 64 would lose the last one. This may be added to an
       id-differs finding for the same device. */
    if (device->id != NULL && strlen(device->id) >= SELVAR_REPORT_ID_SIZE)
        add_finding(findings, SEVERITY_WARNING, source, device->where, "value-cut",
                    text_printf("the id has %zu characters", strlen(device->id)),
                    text_printf("the device-info report sends its first %d", SELVAR_REPORT_ID_SIZE - 1));
}

/* What the storage reader answers for the device, said for a consequence. */
static char *storage_says(const struct device *device, const struct stored_device *answer, int i) {
    /* The returned text belongs to the caller, which frees it after add_finding has been given its
       own formatted message. Callers put "" in its place when it is null. */
    if (device->id == NULL || device->id[0] == '\0')
        return text_printf("nothing: the storage reader has no id to read the storage file with");
    return answer ? text_printf("the storage file's \"%s\" (line %ld)", attributes[i].storage_key,
                                answer->first_line[i])
                  : text_printf("nothing, since the storage file has no \"%s\" for it", attributes[i].storage_key);
}

/* The storage key without its "=": the name a list might use instead. */
static int has_unread_twin(const cJSON *record, int i, char *twin, size_t size) {
    const char *key = attributes[i].storage_key;
    /* The precision drops the key's last character, the "=": a key "kind=" gives the twin "kind".
       A twin equal to the member the lookup reads is no twin, since that member is already known
       to be missing. */
    snprintf(twin, size, "%.*s", (int)(strlen(key) - 1), key);
    return strcmp(twin, attributes[i].list_member) != 0 && cJSON_GetObjectItem(record, twin) != NULL;
}

static void check_attribute(const struct device *device, const struct storage_view *storage, int i,
                            struct findings *findings) {
    const cJSON *member = device->member[i];
    const struct stored_device *answer = device->answer[i];
    const char *source = device->source;
    char twin[32];
    /* A missing member is normal and passes silently, unless the record holds the value under the
       storage file's name for it, where the lookup would never see it. */
    if (member == NULL) {
        if (!has_unread_twin(device->record, i, twin, sizeof twin)) return;
        char *says = storage_says(device, answer, i);
        add_finding(findings, SEVERITY_WARNING, source, device->where, "unread-member",
                    text_printf("the record has \"%s\" but no \"%s\"", twin, attributes[i].list_member),
                    text_printf("the %s lookup reads \"%s\", never \"%s\": it answers %s", attributes[i].name,
                                attributes[i].list_member, twin, says ? says : ""));
        free(says);
        return;
    }
    if (!is_json_text(member)) {
        char *says = storage_says(device, answer, i);
        add_finding(findings, SEVERITY_WARNING, source, device->where, "not-text",
                    text_printf("\"%s\" is %s, not text", member->string, json_type_name(member)),
                    text_printf("the lookup takes it as absent and answers %s", says ? says : ""));
        free(says);
        return;
    }
    /* The member is text from here on, so valuestring can be measured. The tests go from absent to
       wrong type to empty to too long, and each attribute yields at most one finding. */
    const size_t length = strlen(member->valuestring);
    if (length == 0) {
        /* What the storage file holds for the device, read or not. */
        const char *stored_id = device->id != NULL && device->id[0] != '\0' ? device->id
                                : device->stored != NULL                  ? device->stored->id
                                                                           : NULL;
        /* device->answer can't be used here, because with an empty "did" it holds only nulls. The
           search is repeated under the id the storage file gives, so a device with "did": "" and
           the stored id "a1" still shows which value the empty list member hides. */
        const struct stored_device *answers[ATTRIBUTE_COUNT];
        storage_answers(storage, stored_id, answers);
        const struct stored_device *held = answers[i];
        /* An empty list value ends the lookup. It is a warning when the storage file has a value
           that stays unread, and a note when nothing is lost by it. */
        add_finding(findings, held ? SEVERITY_WARNING : SEVERITY_NOTE, source, device->where, "empty-value",
                    text_printf("\"%s\" is the empty text", member->string),
                    held ? text_printf("the lookup answers it, empty, and never reads the storage file's \"%s\" "
                                       "(line %ld)",
                                       attributes[i].storage_key, held->first_line[i])
                         : text_printf("the lookup answers it, empty; the storage file has no \"%s\" for it either",
                                       attributes[i].storage_key));
    } else if (strcmp(attributes[i].name, "name") == 0 && length >= SELVAR_REPORT_NAME_SIZE) {
        add_finding(findings, SEVERITY_WARNING, source, device->where, "value-cut",
                    text_printf("\"%s\" has %zu characters", member->string, length),
                    text_printf("the device-info report sends its first %d", SELVAR_REPORT_NAME_SIZE - 1));
    }
}

/* The attribute readers search "/devices/" and the id, as a substring of a
 * piece: an id that is the start of another also finds that one's lines. */
static void check_id_in_storage(const struct device *device, const struct storage_view *storage,
                                struct findings *findings) {
    if (device->id == NULL || device->id[0] == '\0' || !storage->readable) return;
    /* Decides how serious an id too long to search is: when the list answers each attribute
       itself, the storage file is not needed and the finding is only a note. */
    int asked = 0; /* attributes the list does not answer */
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) asked += !list_answers(device, i);
    const size_t length = strlen(device->id);
    const size_t held = length < SELVAR_STORED_ID_SIZE ? length : SELVAR_STORED_ID_SIZE - 1;
    /* A search text longer than a piece can never be found inside one. For an id of 300
       characters, 255 are held, and with the 9 of "/devices/" the text to find has 264; the check
       gives up here when that is above the limit. */
    if (sizeof devices_prefix - 1 + held > SELVAR_ATTRIBUTE_PIECE_LIMIT) {
        add_finding(findings, asked ? SEVERITY_WARNING : SEVERITY_NOTE, device->source, device->where,
                    "storage-long-id",
                    text_printf("the id has %zu characters: the attribute readers hold %d of it and search "
                                "\"/devices/\" and them within pieces of %d",
                                length, SELVAR_STORED_ID_SIZE - 1, SELVAR_ATTRIBUTE_PIECE_LIMIT),
                    text_printf("no attribute of this device is read from the storage file"));
        return;
    }
    /* One finding for each other id answering, its attributes listed. */
    const struct stored_device *others[ATTRIBUTE_COUNT];
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        const struct stored_device *answer = list_answers(device, i) ? NULL : device->answer[i];
        /* Keeps just the answers that come from a different device's lines. Searching
           "/devices/dev1" also matches "/devices/dev12", so the answer's id is compared in full.
           Attributes the list answers are left out, because the storage file is not read for them. */
        others[i] = answer != NULL && strcmp(answer->id, device->id) != 0 ? answer : NULL;
    }
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (others[i] == NULL) continue;
        char lines[ATTRIBUTE_COUNT * 48] = "";
        /* Gathers the attributes with the same wrong source into one finding. With the slots A,
           null, A, B, the first round lists slots 0 and 2 and clears slot 2, and a later round
           lists B alone, which gives two findings. */
        for (int j = i; j < ATTRIBUTE_COUNT; ++j) {
            if (others[j] != others[i]) continue;
            snprintf(lines + strlen(lines), sizeof lines - strlen(lines), "%s%s (line %ld)", j > i ? ", " : "",
                     attributes[j].storage_key, others[j]->first_line[j]);
            /* Slot i itself is kept, since the loop goes on comparing with it and the finding
               below names its id; the outer loop has moved past it afterwards. */
            if (j > i) others[j] = NULL;
        }
        add_finding(findings, SEVERITY_WARNING, device->source, device->where, "id-prefix",
                    text_printf("the id \"%s\" is the start of the id \"%s\"", device->id, others[i]->id),
                    text_printf("the storage readers search \"/devices/%s\", which the other device's lines hold too, "
                                "and first: this device answers its %s",
                                device->id, lines));
    }
}

static void check_device(struct device *device, const struct storage_view *storage, struct findings *findings) {
    /* Must come first: the attribute checks and the prefix check read device->answer and don't
       fill it themselves. */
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
    /* When this returns 0, small has not been written and must not be used. */
    if (!is_mac_text(mac)) return 0;
    mac_in_small_letters(mac, small);
    return 1;
}

/* Each record, as the lookups of the first MAC it answers for see it. */
static void check_listed_devices(const struct list_view *list, const struct storage_view *storage,
                                 struct findings *findings) {
    /* The first record of each run of one MAC answers for it. */
    const char **answers_for = calloc((size_t)list->record_count + 1, sizeof *answers_for);
    /* One element more than needed, so that an empty list doesn't ask calloc for zero bytes, for
       which a null result would be no error. The zeroed slots mean "answers for no MAC yet". */
    if (answers_for == NULL) {
        findings->out_of_memory = list->record_count > 0;
        return;
    }
    for (size_t i = 0; i < list->mac_count; ++i) {
        const struct listed_mac *mac = &list->macs[i];
        /* The test of i keeps mac[-1] inside the array, and equal MACs must stand next to each
           other for the runs to work. With aa in records 0 and 2, bb in 0 and cc in 2, record 0
           gets aa, bb changes nothing, and record 2 gets cc. */
        if ((i == 0 || strcmp(mac[-1].mac, mac->mac) != 0) && answers_for[mac->record] == NULL)
            answers_for[mac->record] = mac->mac;
    }
    for (long r = 0; r < list->record_count; ++r) {
        const cJSON *record = list->records[r];
        const char *mac = answers_for[r];
        if (mac == NULL) continue; /* never answers */
        char small[18];
        /* The values are given by position, so they must follow the order of the fields in struct
           device. The nulls are what find_members relies on to tell a first match from a later
           one. */
        struct device device = {record, record_place(list, r), "device list", mac, NULL, NULL, NULL, {NULL}, {NULL}};
        find_members(&device);
        if (small_letters_of(mac, small)) device.stored = stored_id_of(storage, small);
        /* Needs did and stored from the two lines above. A "did" that is text wins even when
           empty, as in the lookup; only a missing or non-text one lets the storage file's id in,
           and without either the id is null. */
        device.id = is_json_text(device.did) ? device.did->valuestring : device.stored != NULL ? device.stored->id : NULL;
        check_device(&device, storage, findings);
    }
    free(answers_for);
}

static int by_id(const void *a, const void *b) {
    /* The array holds pointers to entries, so qsort passes pointers to those pointers. */
    return strcmp((*(const struct stored_id *const *)a)->id, (*(const struct stored_id *const *)b)->id);
}

/* Each id of the storage file that answers a MAC no record answers for. */
static void check_stored_devices(const struct list_view *list, const struct storage_view *storage,
                                 struct findings *findings) {
    const struct stored_id **answering = calloc(storage->id_count + 1, sizeof *answering);
    if (answering == NULL) {
        findings->out_of_memory = 1;
        return;
    }
    size_t count = 0;
    for (size_t i = 0; i < storage->id_count; ++i) {
        const struct stored_id *entry = &storage->ids[i];
        /* Takes the first entry of each run with the same key, and only when no record of the list
           answers for its MAC; the others have been covered by check_listed_devices. */
        if ((i == 0 || entry[-1].key != entry->key) && list_winner(list, entry->mac) < 0)
            answering[count++] = entry;
    }
    if (count > 0) qsort(answering, count, sizeof *answering, by_id);
    for (size_t i = 0; i < count; ++i) {
        /* Sorting has brought equal ids together, so an id shared by several MACs is checked once.
           qsort promises no order among equals, so which of those MACs and lines stands for the id
           is not fixed. */
        if (i > 0 && strcmp(answering[i - 1]->id, answering[i]->id) == 0) continue;
        struct place where = PLACE_NOWHERE;
        where.line = answering[i]->line;
        struct device device = {NULL, where, "storage file", answering[i]->mac, answering[i]->id, answering[i],
                                NULL, {NULL}, {NULL}};
        check_device(&device, storage, findings);
    }
    free(answering);
}

void check_devices(const struct list_view *list, const struct storage_view *storage, struct findings *findings) {
    check_listed_devices(list, storage, findings);
    check_stored_devices(list, storage, findings);
}

/* ---- the lease link --------------------------------------------------------- */

static void check_lease_link(struct findings *findings) {
    /* The link is judged by the library's own function, so the check can't disagree with it. The
       call runs between library_begin and library_end with an output of its own, separate from the
       one the findings are printed to. */
    struct output quiet = {0, 0, 1, NULL, -1};
    library_begin(&quiet);
    const int answer = selvar_source_of_truth_is_orvanta(lease_link);
    library_end(&quiet);
    if (answer == 1) return;
    struct place where = PLACE_NOWHERE;
    where.path = lease_link;
    struct stat status;
    char target[256] = "";
    char *message;
    /* lstat looks at the link itself and not at its target, so a link to a file that doesn't exist
       is still reported as a link with the wrong target and not as missing. */
    if (lstat(lease_link, &status) != 0) {
        message = errno == ENOENT ? text_printf("the lease link is missing")
                                  : text_printf("the lease link cannot be read: %s", strerror(errno));
    } else if (!S_ISLNK(status.st_mode)) {
        message = text_printf("it is not a link but a %s", S_ISDIR(status.st_mode) ? "directory" : "file");
    } else {
        /* readlink writes no terminator, so one byte is held back for it. On failure the length is
           -1 and target stays the empty text it started as. */
        const ssize_t length = readlink(lease_link, target, sizeof target - 1);
        if (length > 0) target[length] = '\0';
        message = text_printf("the link points to \"%s\", not \"vxleases-ov\"", target);
    }
    add_finding(findings, SEVERITY_ERROR, "lease link", where, "lease-link", message,
                text_printf("the router is not the agent's source of device state: online reports are never sent"));
}

void check_files(struct findings *findings) {
    struct list_view list;
    struct storage_view storage;
    check_device_list(&list, findings);
    check_storage_file(&storage, findings);
    check_devices(&list, &storage, findings);
    check_lease_link(findings);
    /* The views are freed before check_router prints, so a finding must not keep pointers into
       them; ids and names go into formatted messages instead. Both views have to be filled before
       check_devices, which compares one with the other. */
    free_device_list(&list);
    free_storage_file(&storage);
}

int check_router(struct output *out) {
    struct findings findings;
    memset(&findings, 0, sizeof findings);
    check_files(&findings);
    /* findings_matter decides the exit status, so findings can be printed while the status is
       still EXIT_FOUND. */
    const int status = findings_matter(&findings) ? EXIT_PROBLEMS : EXIT_FOUND;
    print_findings(out, &findings);
    return status;
}
