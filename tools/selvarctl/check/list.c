/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The device list's rules, on the library's own pass (readers/readers.h):
 * the pass reads the text as the lookups do and hands over each record,
 * which is parsed alone, checked, and freed; the walk of its MACs is the
 * lookup's. No tree of the whole list is built, so check needs little
 * more memory than a lookup on the same router. Which record answers for
 * a MAC is the lookup's rule: the first listing it, compared exactly. */
#define _POSIX_C_SOURCE 200809L
#include "list.h"

#include "memory.h"

#include "common/ascii.h"
#include "rules/limits.h"
#include "readers/readers.h"
#include "selvar/outside.h"

#include "platform/router_paths.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* Checks the device list in one pass and keeps, for later questions, a hash table from each MAC
   text to the first record listing it. check_device_list reads the text and starts the library's
   walk, which calls record_seen for each record; that parses the record, has its members checked
   and sends its MACs through element_seen. How the walk ends decides which findings about the
   whole text follow, and whether those of single records stand. The list_view holds the text,
   table and counts all along, until free_device_list. */
static const char source[] = "device list";

/* 0 when the file cannot be read by stat or is not a regular one. report_syntax_error then finds
   no text shorter than it, and so does not blame a NUL byte. */
size_t stored_list_length(void) {
    struct stat status;
    return stat(SELVAR_DEVICE_LIST_PATH, &status) == 0 && S_ISREG(status.st_mode) ? (size_t)status.st_size : 0;
}

const char *json_type_name(const cJSON *item) {
    /* cJSON keeps the type in the low byte and flags, such as one for a reference, above it;
       unmasked, a flagged item would match no case. */
    switch (item->type & 0xFF) {
    case cJSON_False:
    case cJSON_True: return "a boolean";
    case cJSON_NULL: return "null";
    case cJSON_Number: return "a number";
    case cJSON_String: return "text";
    case cJSON_Array: return "an array";
    case cJSON_Object: return "an object";
    default: return "a value";
    }
}

int is_json_text(const cJSON *item) { return cJSON_IsString(item) && item->valuestring != NULL; }

/* ---- the MACs listed, and the record answering for each ------------------- */

/* FNV-1a: MAC texts differ in their last bytes, which it mixes in. */
static size_t hash_of(const char *text) {
    /* Where size_t has 64 bits the product is not cut to 32, but the table's index takes the low
       bits, which come out the same either way. */
    size_t hash = (size_t)2166136261u;
    for (; *text != '\0'; ++text) hash = (hash ^ (unsigned char)*text) * 16777619u;
    return hash;
}

/* The entry for `mac`, or null at the first empty slot of its probe. The slot count is a power of
   two, so the mask does the work of a remainder, and it must not be 0. The loop ends because
   make_room leaves at least half the slots empty. strcmp keeps spellings apart: a MAC in capitals
   and the same in small letters are two entries. */
static struct listed_mac *slot_of(const struct list_view *list, const char *mac) {
    size_t at = hash_of(mac) & (list->slot_count - 1);
    while (list->slots[at] != NULL && strcmp(list->slots[at]->mac, mac) != 0) at = (at + 1) & (list->slot_count - 1);
    return list->slots[at];
}

const struct listed_mac *listed_mac_of(const struct list_view *list, const char *mac) {
    /* Before the first MAC there is no table, and slot_of's mask, 0 - 1, would wrap to the largest
       size_t. */
    return list->slot_count > 0 ? slot_of(list, mac) : NULL;
}

/* Room for one more MAC, the table kept at most half full. */
static int make_room(struct list_view *list) {
    if (2 * (list->mac_count + 1) <= list->slot_count) return 1;
    const size_t count = list->slot_count ? 2 * list->slot_count : 64;
    struct listed_mac **slots = calloc(count, sizeof(struct listed_mac *));
    if (slots == NULL) return 0;
    for (size_t i = 0; i < list->slot_count; ++i) {
        struct listed_mac *mac = list->slots[i];
        if (mac == NULL) continue;
        size_t at = hash_of(mac->mac) & (count - 1);
        while (slots[at] != NULL) at = (at + 1) & (count - 1);
        slots[at] = mac;
    }
    free(list->slots);
    list->slots = slots;
    list->slot_count = count;
    return 1;
}

/* Adds an entry without looking for an equal one: the caller asks listed_mac_of first, which is
   what keeps the first record as the one answering. Null when out of memory, with no entry added. */
static struct listed_mac *add_listed_mac(struct list_view *list, const char *mac, struct place where) {
    if (!make_room(list)) return NULL;
    struct listed_mac *entry = calloc(1, sizeof *entry);
    if (entry == NULL) return NULL;
    /* Both texts are copied, since the ones passed in belong to the parsed record, which
       record_seen deletes before the next. */
    entry->mac = strdup(mac);
    entry->did = where.did != NULL ? strdup(where.did) : NULL;
    /* A record without a "did" leaves a null that is no failure; a null copy of a "did" that
       exists is one. */
    if (entry->mac == NULL || (where.did != NULL && entry->did == NULL)) {
        free(entry->mac);
        free(entry->did);
        free(entry);
        return NULL;
    }
    entry->record = where.record;
    /* The slot is worked out after make_room, which may have changed the count the mask is made
       from. */
    size_t at = hash_of(mac) & (list->slot_count - 1);
    while (list->slots[at] != NULL) at = (at + 1) & (list->slot_count - 1);
    list->slots[at] = entry;
    list->mac_count += 1;
    return entry;
}

/* Leaves an empty table, not a broken one: lookups then answer null, MACs can be added again, and
   a second call does nothing. */
static void forget_macs(struct list_view *list) {
    for (size_t i = 0; i < list->slot_count; ++i) {
        if (list->slots[i] == NULL) continue;
        free(list->slots[i]->mac);
        free(list->slots[i]->did);
        free(list->slots[i]);
    }
    free(list->slots);
    list->slots = NULL;
    list->slot_count = list->mac_count = 0;
}

/* ---- where things are ------------------------------------------------------- */

void locate_in_text(const char *text, size_t offset, struct line_count *count, long *line, long *column) {
    /* Counts on from where the last call stopped, so with one `count` the offsets must not go
       back: the subtraction would wrap and memchr would run past the text. In "[\n {", offset 3
       has one newline before it, at 1; line_start becomes 2 and the column 3 - 2 + 1, which is 2.
       Columns count bytes. */
    for (const char *end; (end = memchr(text + count->counted, '\n', offset - count->counted)) != NULL;) {
        count->line += 1;
        count->counted = count->line_start = (size_t)(end - text) + 1;
    }
    /* The newlines up to here are counted; line_start stays at the line's beginning for a later
       offset on the same line. */
    count->counted = offset;
    *line = count->line;
    *column = (long)(offset - count->line_start) + 1;
}

/* Records come in order, so the text is counted once. */
static struct place place_at(struct list_view *list, size_t offset) {
    struct place where = PLACE_NOWHERE;
    where.offset = (long)offset;
    /* The offsets asked for are the beginnings of records, then the text after the root or the
       place where the walk failed. */
    locate_in_text(list->text, offset, &list->lines, &where.line, &where.column);
    return where;
}

/* Up to 24 bytes each side of `offset` on its line, control bytes as \xHH. */
static char *excerpt_at(const char *text, size_t offset) {
    /* The excerpt stops at a newline or at either end of the text, so at offset 0 it holds only
       what follows. It is on the heap and the caller's to free; null when out of memory. */
    size_t begin = offset, end = offset;
    while (begin > 0 && offset - begin < 24 && text[begin - 1] != '\n') --begin;
    while (text[end] != '\0' && end - offset < 24 && text[end] != '\n') ++end;
    /* Each byte can become the four characters of \xHH: 48 bytes at most, so up to 192 characters
       and the NUL. */
    char *excerpt = malloc((end - begin) * 4 + 1);
    if (excerpt == NULL) return NULL;
    char *to = excerpt;
    for (size_t i = begin; i < end; ++i) {
        /* As a signed char, a byte of 0x80 or more would be negative, pass for a control byte and
           be escaped; unsigned, UTF-8 text is kept as it is. */
        const unsigned char byte = (unsigned char)text[i];
        /* The quote and the backslash are escaped too, since the message puts the excerpt in
           quotes and a backslash there must mean an escape. */
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') to += sprintf(to, "\\x%02x", byte);
        else *to++ = (char)byte;
    }
    *to = '\0';
    return excerpt;
}

/* ---- the text and its root -------------------------------------------------- */

const char *list_failure_text(enum selvar_walk_failure failure) {
    switch (failure) {
    case SELVAR_FAILS_END: return "the text ends before the list is closed";
    case SELVAR_FAILS_NESTING: return "brackets nest deeper than cJSON's limit";
    case SELVAR_FAILS_STRING: return "cJSON refuses this string";
    case SELVAR_FAILS_NUMBER: return "cJSON does not read this number";
    default: return "cJSON stops here";
    }
}

static void report_syntax_error(struct list_view *list, const struct selvar_walk *walk, struct findings *findings) {
    struct place where = place_at(list, walk->at);
    char *excerpt = excerpt_at(list->text, walk->at);
    if (walk->failure == SELVAR_FAILS_END && list->length < list->stored_length)
        add_finding(findings, "list-syntax", source, where,
                    text_printf("the list does not parse: a NUL byte ends its text at byte %zu, of %zu", list->length,
                                list->stored_length),
                    text_printf("no lookup finds any device in it: every lookup answers from the storage file"));
    else
        add_finding(findings, "list-syntax", source, where,
                    text_printf("the list does not parse: %s: \"%s\"", list_failure_text(walk->failure),
                                excerpt ? excerpt : ""),
                    text_printf("no lookup finds any device in it: every lookup answers from the storage file"));
    free(excerpt);
}

/* Returns 1 with the text handed to the list, which owns it from then on, or 0 after adding the
   finding, with the list's text still null. */
static int read_list(struct list_view *list, struct findings *findings) {
    char *text = NULL;
    const int status = vx_box_get_devices(0, &text);
    if (status != 0 || text == NULL) {
        /* A failing call may still have set a text, and free takes null as well. */
        free(text);
        add_finding(findings, "list-unavailable", source, (struct place)PLACE_NOWHERE,
                    text_printf("the agent's vx_box_get_devices fails (it returns %d%s)", status,
                                text == NULL ? ", no text" : ""),
                    text_printf("every lookup answers from the storage file"));
        return 0;
    }
    list->text = text;
    list->length = strlen(text);
    list->lines = (struct line_count)LINE_COUNT_START;
    return 1;
}

/* A root that is no array or object: what it is, or where the text fails
 * when it holds no JSON value at all. */
static void check_root(struct list_view *list, struct findings *findings) {
    size_t at = strncmp(list->text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    while (at < list->length && (unsigned char)list->text[at] <= 0x20) ++at;
    const char first = list->text[at];
    const char *kind = first == '"'                                     ? "text"
                       : first == '-' || (first >= '0' && first <= '9') ? "a number"
                       : first == 't' || first == 'f'                   ? "a boolean"
                       : first == 'n'                                   ? "null"
                                                                        : NULL;
    if (kind == NULL) {
        const struct selvar_walk walk = {SELVAR_WALK_FAILED,
                                         at == list->length ? SELVAR_FAILS_END : SELVAR_FAILS_SYNTAX, at, 0};
        report_syntax_error(list, &walk, findings);
        return;
    }
    add_finding(findings, "list-root", source, (struct place)PLACE_NOWHERE,
                text_printf("the list is %s, not an array of records", kind),
                text_printf("it has no records: every lookup answers from the storage file"));
}

/* Text after the root, which cJSON_Parse never reads: a second list, or
 * JSON Lines. */
static void check_after_root(struct list_view *list, size_t end, struct findings *findings) {
    /* `end` is the offset just past the root. In "[] []" it is 2 and the finding is placed at 3;
       in "[]" with a newline after it the blanks lead to the end, and nothing is reported. */
    size_t at = end;
    while (at < list->length && (unsigned char)list->text[at] <= 0x20) ++at;
    if (at >= list->length) return;
    add_finding(findings, "list-trailing", source, place_at(list, at),
                text_printf("text follows the list's root, which ends at byte %zu (one JSON value a line?)", end),
                text_printf("the lookups read the first value only: nothing after it is ever found"));
}

/* ---- each record ------------------------------------------------------------ */

/* Whether two member names are one to cJSON_GetObjectItem: equal whatever
 * the case of their letters. check's own rule: the library compares a name
 * only with the names it reads. */
static int same_member_name(const char *name, const char *other) {
    /* cJSON gives an array's elements no name; such a null equals nothing. */
    if (name == NULL || other == NULL) return 0;
    /* A shorter `name` differs at its NUL, as "mac" does from "macs" at the fourth letter; a
       longer one passes the loop and fails the last test. */
    for (; *other != '\0'; ++name, ++other) {
        if (selvar_small_letter(*name) != selvar_small_letter(*other)) return 0;
    }
    return *name == '\0';
}

/* The members the lookups read, by their names in the list. */
static int is_read_member(const char *name) {
    static const char *const read[] = {"did", "macs",
                                       "mac"
#define READ_MEMBER(attribute, list_member, storage_key, what) , list_member
                                       SELVAR_ATTRIBUTES(READ_MEMBER)};
    for (size_t i = 0; i < sizeof read / sizeof read[0]; ++i) {
        if (same_member_name(name, read[i])) return 1;
    }
    return 0;
}

/* A member the lookups read written more than once, in any case: the first
 * one answers. */
static void check_repeated_members(const cJSON *object, struct place where, long element, struct findings *findings) {
    for (const cJSON *member = object->child; member != NULL; member = member->next) {
        if (!is_read_member(member->string)) continue;
        const cJSON *earlier = object->child;
        while (earlier != member && !same_member_name(earlier->string, member->string)) earlier = earlier->next;
        if (earlier != member) continue; /* reported at its first */
        for (const cJSON *later = member->next; later != NULL; later = later->next) {
            if (!same_member_name(later->string, member->string)) continue;
            const int differs = !cJSON_Compare(member, later, 1);
            char *message = element < 0
                                ? text_printf("\"%s\" is written again as \"%s\"", member->string, later->string)
                                : text_printf("element %ld of \"macs\": \"%s\" is written again as \"%s\"", element,
                                              member->string, later->string);
            add_finding(findings, differs ? "member-twice" : "member-repeated", source, where, message,
                        text_printf("the first one answers; the lookups never read \"%s\"%s", later->string,
                                    differs ? ", which holds another value" : ""));
        }
    }
}

/* Six pairs of small-letter hex digits joined by colons, nothing more. */
static int is_written_as_library_writes(const char *mac) {
    int small_letters;
    /* The order matters: small_letters has no value until mac_text_at sets it, and index 17 is
       looked at only after the twelve digits and five colons before it have matched. */
    return mac_text_at(mac, &small_letters) && small_letters && mac[17] == '\0';
}

static void check_mac_form(const char *mac, struct place where, struct findings *findings) {
    if (is_written_as_library_writes(mac)) return;
    char lower[18];
    char *consequence;
    if (is_mac_text(mac)) {
        mac_in_small_letters(mac, lower);
        consequence = text_printf(
            "the list is searched for the MAC text exactly: a lookup of %s, as the library "
            "and the storage file write it, does not find this record",
            lower);
    } else {
        consequence = text_printf("it matches no MAC written as the library writes them");
    }
    add_finding(findings, "mac-form", source, where,
                text_printf("the MAC text \"%s\" is not six pairs of small-letter hex digits joined by colons", mac),
                consequence);
}

/* What one record's walk hands over, for each of its "macs" elements. */
struct record_check {
    struct list_view *list;
    const struct device_watcher *devices;
    struct findings *findings;
    const cJSON *record;
    /* Its `did` points into `record`, so neither may be used once record_seen has deleted it. */
    struct place where;
    /* The index of the next element, from 0; element_seen counts it up. */
    long element;
};

static void check_shadowed(const struct listed_mac *first, const char *mac, struct place where,
                           struct findings *findings) {
    where.mac = mac;
    add_finding(findings, "mac-shadowed", source, where,
                text_printf("the MAC \"%s\" is listed by record %ld too%s%s%s", mac, first->record,
                            first->did ? " (did \"" : "", first->did ? first->did : "", first->did ? "\")" : ""),
                text_printf("the first record listing a MAC answers: record %ld answers for %s, and this record is "
                            "never read for it",
                            first->record, mac));
    /* Must directly follow add_finding, as it goes to the finding added last. A first record
       without a "did" gives null: the lookup answers nothing. */
    add_answer(findings, "id", FROM_LIST, first->did);
}

static int element_seen(void *context, const cJSON *element, const cJSON *mac) {
    struct record_check *c = context;
    const long index = c->element++;
    if (!is_json_text(mac)) {
        add_finding(c->findings, "mac-element", source, c->where,
                    text_printf("element %ld of \"macs\" has no \"mac\" text%s%s", index, mac != NULL ? ": it is " : "",
                                mac != NULL ? json_type_name(mac) : ""),
                    text_printf("it matches no MAC"));
        return 0;
    }
    if (cJSON_IsObject(element)) check_repeated_members(element, c->where, index, c->findings);
    check_mac_form(mac->valuestring, c->where, c->findings);
    c->list->listed_macs += 1;
    const struct listed_mac *first = listed_mac_of(c->list, mac->valuestring);
    if (first != NULL) {
        if (first->record != c->where.record) check_shadowed(first, mac->valuestring, c->where, c->findings);
        return 0;
    }
    if (add_listed_mac(c->list, mac->valuestring, c->where) == NULL) {
        c->findings->out_of_memory = 1;
        return 1;
    }
    c->devices->listed(c->devices->context, c->record, c->where, mac->valuestring, c->findings);
    return 0;
}

static void check_record(struct record_check *c) {
    const cJSON *record = c->record;
    if (!cJSON_IsObject(record)) {
        add_finding(c->findings, "record-not-object", source, c->where,
                    text_printf("the record is %s, not an object", json_type_name(record)),
                    text_printf("no lookup reads it"));
        return;
    }
    check_repeated_members(record, c->where, -1, c->findings);
    const cJSON *macs = selvar_walk_macs(record, element_seen, c);
    if (macs == NULL) {
        add_finding(c->findings, "record-without-macs", source, c->where, text_printf("the record has no \"macs\""),
                    text_printf("no lookup finds it: its \"did\" and attributes are never read"));
    } else if (cJSON_IsObject(macs)) {
        add_finding(c->findings, "macs-object", source, c->where,
                    text_printf("\"%s\" is an object, not an array", macs->string),
                    text_printf("the lookups read the values of its members as its elements"));
    } else if (!cJSON_IsArray(macs)) {
        add_finding(c->findings, "macs-not-array", source, c->where,
                    text_printf("\"%s\" is %s, not an array", macs->string, json_type_name(macs)),
                    text_printf("the record lists no MAC: no lookup finds it"));
    }
}

struct walk_context {
    struct list_view *list;
    const struct device_watcher *devices;
    struct findings *findings;
};

static int record_seen(void *context, size_t begin, size_t end) {
    struct walk_context *w = context;
    struct list_view *list = w->list;
    /* The record alone, as the lookup parses the one that answers. */
    cJSON *record = cJSON_ParseWithLength(list->text + begin, end - begin);
    if (record == NULL) {
        /* The pass has read it whole: cJSON can fail it only for memory. */
        w->findings->out_of_memory = 1;
        return 0;
    }
    struct record_check c = {list, w->devices, w->findings, record, place_at(list, begin), 0};
    c.where.record = list->records++;
    const cJSON *did = cJSON_GetObjectItem(record, "did");
    if (is_json_text(did)) c.where.did = did->valuestring;
    check_record(&c);
    cJSON_Delete(record);
    return !w->findings->out_of_memory;
}

/* The list has records but no lookup can find a device in any. */
static void check_readable(struct list_view *list, struct findings *findings) {
    if (list->records == 0 || list->listed_macs > 0) return;
    add_finding(findings, "list-no-devices", source, (struct place)PLACE_NOWHERE,
                text_printf("none of the list's %ld %s lists a MAC%s", list->records,
                            list->records == 1 ? "record" : "records",
                            list->object_root ? " (the root is an object: its members are taken as the records)" : ""),
                text_printf("no lookup finds any device in it: every lookup answers from the storage file"));
}

void check_device_list(struct list_view *list, const struct device_watcher *devices, struct findings *findings) {
    memset(list, 0, sizeof *list);
    if (!read_list(list, findings)) return;
    list->stored_length = stored_list_length();
    /* A finding of a record that never answers, for a text that fails, is
     * taken back. */
    const size_t mark = findings->count;
    struct walk_context context = {list, devices, findings};
    const struct selvar_walk walk = selvar_walk_list(list->text, list->length, record_seen, &context);
    list->object_root = walk.object_root;
    switch (walk.end) {
    case SELVAR_WALK_READ:
        list->readable = 1;
        if (list->object_root)
            add_finding(findings, "list-object-root", source, (struct place)PLACE_NOWHERE,
                        text_printf("the list is an object, not an array of records"),
                        text_printf("the lookups read the values of its members as the records"));
        check_readable(list, findings);
        check_after_root(list, walk.at, findings);
        break;
    case SELVAR_WALK_NO_ROOT: check_root(list, findings); break;
    case SELVAR_WALK_FAILED:
        if (memory_failed()) {
            findings->out_of_memory = 1;
            break;
        }
        drop_findings_from(findings, mark);
        forget_macs(list);
        list->records = list->listed_macs = 0;
        report_syntax_error(list, &walk, findings);
        break;
    case SELVAR_WALK_STOPPED: break; /* out of memory, said by whoever stopped it */
    }
    findings->records = list->records;
    findings->macs = list->listed_macs;
}

/* The final clearing leaves null pointers and zero counts, so freeing twice, or after a failed
   read, does no harm. */
void free_device_list(struct list_view *list) {
    forget_macs(list);
    free(list->text);
    memset(list, 0, sizeof *list);
}
