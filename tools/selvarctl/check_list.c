/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The device list's rules: the text, its root and each record, as the
 * lookups walk them (the first record listing the MAC, compared exactly;
 * members found as cJSON_GetObjectItem finds them, whatever their letters'
 * case; a value that is not text taken as absent). */
#define _POSIX_C_SOURCE 200809L
#include "check.h"

#include "../../src/common/limits.h"
#include "selvar/outside.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Fetches the agent's device list as text, parses it with cJSON and turns whatever makes a lookup
   miss or misread a device into findings. check_device_list runs the steps in a fixed order:
   read_list stores the text and the tree, index_records the record pointers and their positions,
   and check_record gathers MACs while it reports. Only after the sort that follows can
   check_shadowed and list_winner use the MAC array. The list_view carries this state from step to
   step. Its records and MAC texts point into the cJSON tree, so they last only until
   free_device_list. */
static const char source[] = "device list";

/* The low byte of type holds cJSON's type and the bits above it hold flags, so the mask is needed
   before comparing. The phrases carry their article because messages put them straight after "is". */
const char *json_type_name(const cJSON *item) {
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

/* cJSON's tolower, in the C locale selvarctl runs in, without a call. */
static int small_letter(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

/* A null name matches nothing, which is what array elements have. A name shorter than `wanted`
   stops the loop at its NUL, so nothing past it is read: "mac" against "macs" fails at the fourth
   byte. The last test refuses longer names such as "macsx", while "MACS" matches "macs". */
int same_member_name(const char *name, const char *wanted) {
    if (name == NULL) return 0;
    for (; *wanted != '\0'; ++name, ++wanted) {
        if (small_letter(*name) != small_letter(*wanted)) return 0;
    }
    return *name == '\0';
}

/* cJSON_IsString answers 0 for a null pointer, so a member that was not found can be passed in
   directly. */
int is_json_text(const cJSON *item) { return cJSON_IsString(item) && item->valuestring != NULL; }

/* Looks at the first match only: when that one is not text the result is null, even if a later
   member of the same name holds text. */
static const cJSON *text_member(const cJSON *object, const char *name) {
    const cJSON *member = cJSON_GetObjectItem(object, name);
    return is_json_text(member) ? member : NULL;
}

/* ---- where the records are ---------------------------------------------- */

/* cJSON skips every byte up to 0x20 as whitespace. */
static const char *skip_blanks(const char *at) {
    while (*at != '\0' && (unsigned char)*at <= 0x20) ++at;
    return at;
}

/* `quote` is at the opening quote; the result is just past the closing one, or at the NUL when
   there is none. */
static const char *past_string(const char *quote) {
    const char *at = quote + 1;
    /* An escape is stepped over as two bytes so that \" does not end the string. In "a\"b" the
       scan goes from a to the backslash, jumps to b and stops at the last quote. A backslash right
       before the NUL advances by one, to stay inside the text. */
    for (at += strcspn(at, "\"\\"); *at == '\\'; at += strcspn(at, "\"\\")) at += at[1] != '\0' ? 2 : 1;
    return *at == '"' ? at + 1 : at;
}

/* The offset of each value at depth 1 of a text that cJSON parsed: the
 * records of an array root, the member values of an object root. */
static void find_record_offsets(const char *text, long *offsets, long count) {
    /* cJSON skips a UTF-8 byte order mark too. Offsets are still counted from `text`, so they
       include its three bytes. */
    const char *at = skip_blanks(strncmp(text, "\xEF\xBB\xBF", 3) == 0 ? text + 3 : text);
    /* The root's kind decides which byte announces a record: "[" or "," in an array, ":" in an
       object. */
    const int object_root = *at == '{';
    long depth = 0, found = 0;
    int value_next = 0;
    for (; *at != '\0' && found < count; ++at) {
        /* In [{"a":1}, 5] the "[" arms value_next and offset 1 is stored; the ":" at depth 2 arms
           nothing; the "," at 8 arms it again, the blank at 9 is passed and offset 10 is stored. */
        if (value_next && (unsigned char)*at > 0x20) {
            offsets[found++] = at - text;
            value_next = 0;
        }
        switch (*at) {
        /* Skipping strings whole keeps brackets, commas and colons inside them from being counted.
           The minus one makes up for the loop's own ++at. */
        case '"': at = past_string(at) - 1; break;
        case '[':
        case '{':
            ++depth;
            value_next = depth == 1 && !object_root;
            break;
        case ']':
        case '}':
            /* Stops where the root closes, since the parse accepts text after it and that text
               holds no records. */
            if (--depth == 0) return;
            break;
        case ',': value_next = depth == 1 && !object_root; break;
        case ':': value_next = depth == 1 && object_root; break;
        default: break;
        }
        if (value_next && (at[1] == ']' || at[1] == '}')) value_next = 0;
    }
}

/* Line and column (from 1) of `offset`. */
static void locate(const char *text, long offset, long *line, long *column) {
    long at_line = 1, line_start = 0;
    for (long i = 0; i < offset && text[i] != '\0'; ++i) {
        if (text[i] == '\n') {
            ++at_line;
            line_start = i + 1;
        }
    }
    *line = at_line;
    *column = offset - line_start + 1;
}

/* The line and column of each record, in one pass over the text. */
static void locate_records(struct list_view *list) {
    /* `at` and `line` carry over between records, so the text before a record is searched only
       once. This needs ascending offsets, the order in which find_record_offsets stores them,
       because offset - at becomes an unsigned length for memchr. */
    long line = 1, line_start = 0, at = 0;
    for (long record = 0; record < list->record_count; ++record) {
        const long offset = list->record_offsets[record];
        for (const char *end; (end = memchr(list->text + at, '\n', (size_t)(offset - at))) != NULL;) {
            ++line;
            at = line_start = end - list->text + 1;
        }
        at = offset;
        list->record_lines[record] = line;
        list->record_columns[record] = offset - line_start + 1;
    }
}

/* The did in the result is borrowed from the cJSON tree, so the place must not be used after
   free_device_list. A did that is not text is left out, as the lookups take it for absent. */
struct place record_place(const struct list_view *list, long record) {
    struct place where = PLACE_NOWHERE;
    where.record = record;
    /* Without offsets the place still names the record, but has no line or column. */
    if (list->record_offsets != NULL) {
        where.offset = list->record_offsets[record];
        where.line = list->record_lines[record];
        where.column = list->record_columns[record];
    }
    const cJSON *did = text_member(list->records[record], "did");
    if (did != NULL) where.did = did->valuestring;
    return where;
}

/* ---- the text and its root ---------------------------------------------- */

/* Up to 24 bytes each side of `offset` on its line, control bytes as \xHH. */
static char *excerpt_at(const char *text, long offset) {
    /* The window never crosses a line break, so the excerpt stays on the line that the finding
       names. */
    long begin = offset, end = offset;
    while (begin > 0 && offset - begin < 24 && text[begin - 1] != '\n') --begin;
    while (text[end] != '\0' && end - offset < 24 && text[end] != '\n') ++end;
    /* One byte can grow to the four characters of \xHH. The widest window is 48 bytes, so at most
       193 bytes with the NUL. */
    char *excerpt = malloc((size_t)(end - begin) * 4 + 1);
    if (excerpt == NULL) return NULL;
    char *to = excerpt;
    for (long i = begin; i < end; ++i) {
        const unsigned char byte = (unsigned char)text[i];
        /* Quotes and backslashes are escaped as well because the message puts the excerpt between
           quotes: a quote becomes \x22. */
        if (byte < 0x20 || byte == 0x7F || byte == '"' || byte == '\\') to += sprintf(to, "\\x%02x", byte);
        else *to++ = (char)byte;
    }
    *to = '\0';
    return excerpt;
}

static void report_syntax_error(const char *text, const char *error_at, struct findings *findings) {
    struct place where = PLACE_NOWHERE;
    where.offset = error_at != NULL && error_at >= text ? error_at - text : 0;
    locate(text, where.offset, &where.line, &where.column);
    char *excerpt = excerpt_at(text, where.offset);
    add_finding(findings, SEVERITY_ERROR, source, where, "list-syntax",
                text_printf("the list does not parse: cJSON stops here: \"%s\"", excerpt ? excerpt : ""),
                text_printf("no lookup finds any device in it: every lookup answers from the storage file"));
    free(excerpt);
}

/* Returns 1 only when both text and tree are in `list`. A failing status and a missing text are
   one finding, since either way there is nothing to parse. */
static int read_list(struct list_view *list, struct findings *findings) {
    char *text = NULL;
    const int status = vx_box_get_devices(0, &text);
    if (status != 0 || text == NULL) {
        /* The call may fail and still have set a text, so it is freed here; it has not reached
           `list` yet. */
        free(text);
        add_finding(findings, SEVERITY_ERROR, source, (struct place)PLACE_NOWHERE, "list-unavailable",
                    text_printf("the agent's vx_box_get_devices fails (it returns %d%s)", status,
                                text == NULL ? ", no text" : ""),
                    text_printf("every lookup answers from the storage file"));
        return 0;
    }
    /* Stored before parsing, so free_device_list releases the text even when the parse fails. */
    list->text = text;
    const char *end = NULL;
    /* The last argument 0 lets text follow the root value, as cJSON_Parse does. On failure `end`
       is where cJSON stopped, which gives the finding its position. */
    list->tree = cJSON_ParseWithOpts(text, &end, 0);
    if (list->tree == NULL) {
        report_syntax_error(text, end, findings);
        return 0;
    }
    return 1;
}

/* Returns 0 when there are no records to check: the root is a single value, or memory ran out. An
   object root earns a note and goes on, because its member values are walked through `child` just
   like array elements. */
static int index_records(struct list_view *list, struct findings *findings) {
    const cJSON *root = list->tree;
    if (!cJSON_IsArray(root) && !cJSON_IsObject(root)) {
        add_finding(findings, SEVERITY_ERROR, source, (struct place)PLACE_NOWHERE, "list-root",
                    text_printf("the list is %s, not an array of records", json_type_name(root)),
                    text_printf("it has no records: every lookup answers from the storage file"));
        return 0;
    }
    if (cJSON_IsObject(root))
        add_finding(findings, SEVERITY_NOTE, source, (struct place)PLACE_NOWHERE, "list-root",
                    text_printf("the list is an object, not an array of records"),
                    text_printf("the lookups read the values of its members as the records"));
    long count = 0;
    for (const cJSON *record = root->child; record != NULL; record = record->next) ++count;
    /* One extra entry keeps the size above zero for an empty list; calloc of zero may return null,
       which would look like running out of memory. */
    list->records = calloc((size_t)count + 1, sizeof *list->records);
    list->record_offsets = calloc((size_t)count + 1, sizeof *list->record_offsets);
    list->record_lines = calloc((size_t)count + 1, sizeof *list->record_lines);
    list->record_columns = calloc((size_t)count + 1, sizeof *list->record_columns);
    if (list->records == NULL || list->record_offsets == NULL || list->record_lines == NULL ||
        list->record_columns == NULL) {
        /* Arrays that were allocated stay in `list` for free_device_list. */
        findings->out_of_memory = 1;
        return 0;
    }
    count = 0;
    for (const cJSON *record = root->child; record != NULL; record = record->next) list->records[count++] = record;
    list->record_count = count;
    /* The offsets must come first: locate_records works out lines and columns from them. */
    find_record_offsets(list->text, list->record_offsets, count);
    locate_records(list);
    return 1;
}

/* ---- each record ---------------------------------------------------------- */

/* The members the lookups read, by their names in the list. */
static int is_read_member(const char *name) {
    /* The attribute table adds its list members after the two fixed names, so the names checked
       here follow that table. */
    static const char *const read[] = {"did", "macs"
#define READ_MEMBER(attribute, list_member, storage_key) , list_member
                                       SELVAR_ATTRIBUTES(READ_MEMBER)};
    for (size_t i = 0; i < sizeof read / sizeof read[0]; ++i) {
        if (same_member_name(name, read[i])) return 1;
    }
    return 0;
}

/* A member the lookups read written more than once, in any case: the first
 * one answers. A warning when the others hold something else. */
static void check_repeated_members(const cJSON *object, struct place where, long element,
                                   struct findings *findings, int (*is_read)(const char *)) {
    /* Works per name: the first member of a name is compared with each later one of that name.
       With did, DID and Did the first yields two findings, and the other two are skipped when
       their turn comes. */
    for (const cJSON *member = object->child; member != NULL; member = member->next) {
        if (!is_read(member->string)) continue;
        const cJSON *earlier = object->child;
        while (earlier != member && !same_member_name(earlier->string, member->string)) earlier = earlier->next;
        if (earlier != member) continue; /* reported at its first */
        for (const cJSON *later = member->next; later != NULL; later = later->next) {
            if (!same_member_name(later->string, member->string)) continue;
            /* cJSON_Compare looks at the values and not at the members' own names, so "did" and
               "DID" with equal text count as the same. The 1 makes names nested inside the values
               compare by exact case. */
            const int differs = !cJSON_Compare(member, later, 1);
            const char *how = differs ? " with another value" : "";
            /* A negative `element` stands for the record itself; from 0 up it is the position
               within "macs". */
            char *message = element < 0 ? text_printf("\"%s\" is written again as \"%s\"%s", member->string,
                                                      later->string, how)
                                        : text_printf("element %ld of \"macs\": \"%s\" is written again as \"%s\"%s",
                                                      element, member->string, later->string, how);
            add_finding(findings, differs ? SEVERITY_WARNING : SEVERITY_NOTE, source, where, "member-twice", message,
                        text_printf("the first one answers; the lookups never read \"%s\"", later->string));
        }
    }
}

/* Passed to check_repeated_members for elements of "macs", where "mac" is the only member looked
   for. */
static int is_mac_member(const char *name) { return same_member_name(name, "mac"); }

/* Six pairs of small-letter hex digits joined by colons, nothing more. */
static int is_written_as_library_writes(const char *mac) {
    int small_letters;
    /* The order matters: mac[17] is read only after mac_text_at has accepted the text before it.
       Seventeen is six pairs of digits and five colons, so anything but a NUL there is extra text. */
    return mac_text_at(mac, &small_letters) && small_letters && mac[17] == '\0';
}

/* Tells two cases apart: a MAC with capitals, such as AA:BB:CC:00:11:22, which a lookup in small
   letters misses, and text that is no MAC at all. Both get the same rule and differ in the
   consequence. */
static void check_mac_form(const char *mac, struct place where, struct findings *findings) {
    if (is_written_as_library_writes(mac)) return;
    char lower[18];
    char *consequence;
    if (is_mac_text(mac)) {
        mac_in_small_letters(mac, lower);
        consequence = text_printf("the list is searched for the MAC text exactly: a lookup of %s, as the library "
                                  "and the storage file write it, does not find this record",
                                  lower);
    } else {
        consequence = text_printf("it matches no MAC written as the library writes them");
    }
    add_finding(findings, SEVERITY_WARNING, source, where, "mac-form",
                text_printf("the MAC text \"%s\" is not six pairs of small-letter hex digits joined by colons", mac),
                consequence);
}

/* `mac` is not copied, so the entry relies on the tree. list->macs changes only once growing has
   succeeded; on failure the entries gathered so far remain. */
static int add_listed_mac(struct list_view *list, size_t *capacity, const char *mac, long record) {
    struct listed_mac *macs = grow_array(list->macs, capacity, list->mac_count, sizeof *macs);
    if (macs == NULL) return 0;
    list->macs = macs;
    list->macs[list->mac_count++] = (struct listed_mac){mac, record};
    return 1;
}

/* The first member of that name, as the lookups find "macs" and "mac":
 * of an object's members (an array's elements have no names). */
static const cJSON *first_member(const cJSON *object, const char *name) {
    /* A number or text has no child, so the loop does not run and the result is null, as for an
       object without that name. */
    for (const cJSON *member = object->child; member != NULL; member = member->next) {
        if (same_member_name(member->string, name)) return member;
    }
    return NULL;
}

/* An object is walked like an array after a note; any other type ends the check with no MAC
   gathered. `capacity` belongs to list->macs and is shared by all records, so it must be passed on
   unchanged. */
static void check_macs(struct list_view *list, long index, struct place where, const cJSON *macs,
                       struct findings *findings, size_t *capacity) {
    if (!cJSON_IsArray(macs)) {
        if (cJSON_IsObject(macs)) {
            add_finding(findings, SEVERITY_NOTE, source, where, "macs-not-array",
                        text_printf("\"macs\" is an object, not an array"),
                        text_printf("the lookups read the values of its members as its elements"));
        } else {
            add_finding(findings, SEVERITY_WARNING, source, where, "macs-not-array",
                        text_printf("\"%s\" is %s, not an array", macs->string, json_type_name(macs)),
                        text_printf("the record lists no MAC: no lookup finds it"));
            return;
        }
    }
    /* Counts from 0 and includes elements without a MAC text, so the number in a message is the
       element's true position. */
    long element_index = 0;
    for (const cJSON *element = macs->child; element != NULL; element = element->next, ++element_index) {
        const cJSON *mac = first_member(element, "mac");
        if (!is_json_text(mac)) {
            add_finding(findings, SEVERITY_WARNING, source, where, "mac-element",
                        text_printf("element %ld of \"macs\" has no \"mac\" text%s%s", element_index,
                                    mac != NULL ? ": it is " : "", mac != NULL ? json_type_name(mac) : ""),
                        text_printf("it matches no MAC"));
            continue;
        }
        if (cJSON_IsObject(element)) {
            check_repeated_members(element, where, element_index, findings, is_mac_member);
        }
        check_mac_form(mac->valuestring, where, findings);
        /* A MAC in an odd form is added too: comparison is by exact text, so two records with the
           same odd text still shadow each other. Running out of memory is only marked, and the
           remaining elements are still checked. */
        if (!add_listed_mac(list, capacity, mac->valuestring, index)) findings->out_of_memory = 1;
    }
}

static void check_record(struct list_view *list, long index, struct findings *findings, size_t *capacity) {
    const cJSON *record = list->records[index];
    const struct place where = record_place(list, index);
    if (!cJSON_IsObject(record)) {
        add_finding(findings, SEVERITY_NOTE, source, where, "record-not-object",
                    text_printf("the record is %s, not an object", json_type_name(record)),
                    text_printf("no lookup reads it"));
        return;
    }
    /* Runs before "macs" is looked at, so repeats are reported for a record that lists no MAC too. */
    check_repeated_members(record, where, -1, findings, is_read_member);
    /* The first "macs" in any case counts, whatever its value. In {"MACS":null,"macs":[]} that is
       the null, which check_macs reports as not an array; a null pointer here means there is no
       such member. */
    const cJSON *macs = first_member(record, "macs");
    if (macs == NULL) {
        add_finding(findings, SEVERITY_WARNING, source, where, "record-without-macs",
                    text_printf("the record has no \"macs\""),
                    text_printf("no lookup finds it: its \"did\" and attributes are never read"));
        return;
    }
    check_macs(list, index, where, macs, findings, capacity);
}

/* ---- records listing one MAC -------------------------------------------- */

static int by_mac_then_record(const void *a, const void *b) {
    /* Equal MACs are ordered by record, which puts the answering record first in its run. The two
       comparisons give -1, 0 or 1 without squeezing a long difference into an int. */
    const struct listed_mac *x = a, *y = b;
    const int order = strcmp(x->mac, y->mac);
    if (order != 0) return order;
    return (x->record > y->record) - (x->record < y->record);
}

/* Needs the sorted array. For one MAC listed by records 0, 0, 2, 2 and 5 there are two findings,
   for 2 and for 5, both naming record 0. */
static void check_shadowed(const struct list_view *list, struct findings *findings) {
    for (size_t i = 1; i < list->mac_count; ++i) {
        const struct listed_mac *winner = &list->macs[i - 1];
        while (winner > list->macs && strcmp(winner[-1].mac, winner->mac) == 0) --winner;
        const struct listed_mac *mac = &list->macs[i];
        /* An entry from the same record as the one before it is a MAC repeated inside that record,
           which shadows nothing new. */
        if (strcmp(mac->mac, winner->mac) != 0 || mac->record == list->macs[i - 1].record) continue;
        const struct place first = record_place(list, winner->record);
        add_finding(findings, SEVERITY_WARNING, source, record_place(list, mac->record), "mac-shadowed",
                    text_printf("the MAC \"%s\" is listed by record %ld too%s%s%s", mac->mac, winner->record,
                                first.did ? " (did \"" : "", first.did ? first.did : "", first.did ? "\")" : ""),
                    text_printf("the first record listing a MAC answers: record %ld answers for %s, and this "
                                "record is never read for it",
                                winner->record, mac->mac));
    }
}

/* Finds the first entry not below `mac`, so among equal ones the lowest record. With a/0, b/1, b/4
   and b wanted, high drops to 1, then low rises to 1, and the answer is 1. Returns -1 when the
   exact text is not listed. Valid only after check_device_list has sorted. */
long list_winner(const struct list_view *list, const char *mac) {
    size_t low = 0, high = list->mac_count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (strcmp(list->macs[middle].mac, mac) < 0) low = middle + 1;
        else high = middle;
    }
    return low < list->mac_count && strcmp(list->macs[low].mac, mac) == 0 ? list->macs[low].record : -1;
}

void check_device_list(struct list_view *list, struct findings *findings) {
    /* Clearing first makes free_device_list usable after any early return. */
    memset(list, 0, sizeof *list);
    if (!read_list(list, findings) || !index_records(list, findings)) return;
    size_t capacity = 0;
    for (long i = 0; i < list->record_count; ++i) check_record(list, i, findings, &capacity);
    /* The array is still null when no MAC was gathered, and qsort should not be given a null
       pointer. */
    if (list->mac_count > 0) qsort(list->macs, list->mac_count, sizeof *list->macs, by_mac_then_record);
    check_shadowed(list, findings);
    findings->records = list->record_count;
    /* Counts entries, so a MAC listed twice counts twice. */
    findings->macs = (long)list->mac_count;
}

/* Works after a failed check too, since parts never filled are null. The final clearing makes a
   second call do nothing. */
void free_device_list(struct list_view *list) {
    cJSON_Delete(list->tree);
    free(list->records);
    free(list->record_offsets);
    free(list->record_lines);
    free(list->record_columns);
    free(list->macs);
    free(list->text);
    memset(list, 0, sizeof *list);
}
