/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The storage file's rules. The file is read once, in segments that begin
 * where both scans' pieces begin (a multiple of 511 and of 254 characters
 * into a line), and each segment is cut into the pieces the id scan (511
 * characters) and the attribute readers (254) see, so that what is found
 * is what they find. A piece is C text: a NUL ends what can be seen of it. */
#define _GNU_SOURCE
#include "storage.h"

#include "list.h"
#include "segments.h"

#include "rules/limits.h"
#include "common/mac_text.h"
#include "readers/readers.h"
#include "platform/router_paths.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#define STORAGE_FILE SELVAR_STORAGE_FILE_PATH
#define ID_PIECE SELVAR_ID_PIECE_LIMIT
#define ATTRIBUTE_PIECE SELVAR_ATTRIBUTE_PIECE_LIMIT
/* The MACs of one long id line that its own pieces are checked for. */
#define LINE_MACS 16

static const char source[] = "storage file";
static const char devices_prefix[] = SELVAR_DEVICES_PREFIX;

static char *copy_text(const char *text, size_t length) {
    char *copy = malloc(length + 1);
    if (copy != NULL) {
        memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

/* The id an id line gives, as the id scan reads it: the first path
 * element after the first, for any MAC. */
static void path_id(const char *piece, char *id) {
    /* The MAC does not matter here: the line is taken for one it holds. */
    if (!selvar_id_line_id(piece, "", id)) id[0] = '\0';
}

/* Where `word` (small letters) is in bytes[0, length) in any case, or -1. */
static long find_any_case(const char *bytes, size_t length, const char *word) {
    const size_t size = strlen(word);
    for (size_t i = 0; i + size <= length; ++i) {
        size_t k = 0;
        while (k < size && (bytes[i + k] | 0x20) == word[k]) ++k;
        if (k == size) return (long)i;
    }
    return -1;
}

/* Why the id scan passes over a line that holds a MAC in small letters and
 * "macs" in some case: the first of the scan's conditions it fails. */
static char *why_passed_over(const char *piece, size_t length, const char *mac) {
    const size_t visible = strlen(piece);
    if (visible < length && (strstr(piece, mac) == NULL || strstr(piece, "macs") == NULL))
        return text_printf("a NUL byte at column %zu ends what the scans see of the line", visible + 1);
    if (strstr(piece, "macs") == NULL) {
        const long at = find_any_case(piece, visible, "macs");
        return text_printf("the line has \"%.4s\", not \"macs\"", piece + at);
    }
    if (strncmp(piece, "\xEF\xBB\xBF", 3) == 0)
        return text_printf("the line begins with a byte order mark (EF BB BF), not \"/\"");
    if (piece[0] != '/') return text_printf("the line does not begin with \"/\"");
    const char *second = piece + 1 + strcspn(piece + 1, "/");
    if (second == piece + 1) return text_printf("the line's first path element is empty (\"//\")");
    if (*second == '/' && (second[1] == '/' || second[1] == '\0'))
        return text_printf("the line's id, its second path element, is empty (\"%.*s//\")", (int)(second - piece),
                           piece);
    return text_printf("the line has no \"/<first>/<id>\" path");
}

/* ---- the reading ---------------------------------------------------------- */

struct reading {
    struct storage_view *view;
    struct findings *findings;
    size_t id_capacity, device_capacity;
    long piece; /* pieces seen, in order */
    long line;
    /* the line being read, for the rules about its length */
    long line_length;
    int line_is_id_line, line_is_attribute_line;
    char line_path_id[ID_PIECE + 1];
    char line_macs[LINE_MACS][18];
    char line_mac_id[LINE_MACS][ID_PIECE + 1]; /* what the id scan gives each, from this line */
    int line_mac_count;
    char line_device[ATTRIBUTE_PIECE + 1];
    long line_bar; /* the line's first "|", or -1 */
    int line_has_key[ATTRIBUTE_COUNT];
    long line_value_length[ATTRIBUTE_COUNT]; /* what the readers take from this line; -1 none */
    int line_value_at_bar[ATTRIBUTE_COUNT];  /* ...from after the line's first "|" */
    int capitals_reported;
    char piece_id[ID_PIECE + 1];
};

char *id_line_passed_over(const char *piece, size_t length, const char *mac) {
    char id[ID_PIECE + 1];
    if (find_any_case(piece, length, "macs") < 0 || memmem(piece, length, mac, 17) == NULL ||
        selvar_id_line_id(piece, mac, id))
        return NULL;
    return why_passed_over(piece, length, mac);
}

/* The first piece of a line that looks like an id line for a MAC but that
 * the id scan does not take for it. */
static void check_passed_over(struct reading *r, const char *piece, size_t length) {
    if (find_any_case(piece, length, "macs") < 0) return;
    int lower;
    for (size_t i = 0; i + 17 <= length; ++i) {
        if (!mac_text_at(piece + i, &lower) || !lower) continue;
        char mac[18];
        memcpy(mac, piece + i, 17);
        mac[17] = '\0';
        char *why = id_line_passed_over(piece, length, mac);
        if (why == NULL) continue;
        struct place where = PLACE_NOWHERE;
        where.line = r->line;
        where.mac = mac;
        add_finding(r->findings, "storage-passed-over", source, where, why,
                    text_printf("the id scan passes over the line: it gives %s no id", mac));
        return;
    }
}

/* Small-letter MAC text as a number, its twelve digits in order: compared
 * as numbers, such texts sort as they do compared as text. */
static unsigned long long mac_key(const char *mac) {
    unsigned long long key = 0;
    for (int i = 0; i < 17; ++i) {
        if (i % 3 != 2) key = key * 16 + (unsigned)selvar_hex_value(mac[i]);
    }
    return key;
}

static int add_stored_id(struct reading *r, const char *mac, const char *id) {
    struct storage_view *view = r->view;
    struct stored_id *ids = grow_array(view->ids, &r->id_capacity, view->id_count, sizeof *ids);
    char *copy = ids != NULL ? copy_text(id, strlen(id)) : NULL;
    if (ids != NULL) view->ids = ids;
    if (copy == NULL) return 0;
    struct stored_id *entry = &ids[view->id_count++];
    memcpy(entry->mac, mac, 17);
    entry->mac[17] = '\0';
    entry->key = mac_key(mac);
    entry->id = copy;
    entry->line = r->line;
    entry->piece = r->piece;
    return 1;
}

/* A piece of the id scan: each small-letter MAC text in it that the scan
 * accepts it for, by the scan's own rule. */
static void read_id_piece(struct reading *r, const char *piece) {
    if (strstr(piece, "macs") == NULL) return;
    int lower;
    const size_t length = strlen(piece);
    for (size_t i = 0; i + 17 <= length; ++i) {
        const char *at = piece + i;
        if (!mac_text_at(at, &lower) || !lower) continue;
        char mac[18];
        memcpy(mac, at, 17);
        mac[17] = '\0';
        if (!selvar_id_line_id(piece, mac, r->piece_id)) continue;
        if (!add_stored_id(r, at, r->piece_id)) r->findings->out_of_memory = 1;
        for (int m = 0; m < r->line_mac_count; ++m) {
            if (memcmp(r->line_macs[m], at, 17) == 0 && r->line_mac_id[m][0] == '\0')
                snprintf(r->line_mac_id[m], sizeof r->line_mac_id[m], "%s", r->piece_id);
        }
    }
}

/* The storage file's devices, by id, kept in order of first sight; sorted
 * when the file is read. A linear search would be quadratic: only the last
 * eight devices are tried, since a device's lines come together. One seen
 * again after more is entered again, which stored_answers allows: it takes
 * the earliest piece of every entry of an id. */
static struct stored_device *device_named(struct reading *r, const char *id, size_t length) {
    struct storage_view *view = r->view;
    for (size_t i = view->device_count; i > 0 && i + 8 > view->device_count; --i) {
        struct stored_device *device = &view->devices[i - 1];
        if (strncmp(device->id, id, length) == 0 && device->id[length] == '\0') return device;
    }
    struct stored_device *devices = grow_array(view->devices, &r->device_capacity, view->device_count, sizeof *devices);
    char *copy = devices != NULL ? copy_text(id, length) : NULL;
    if (devices != NULL) view->devices = devices;
    if (copy == NULL) return NULL;
    struct stored_device *device = &devices[view->device_count++];
    device->id = copy;
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        device->first_piece[i] = device->first_line[i] = -1;
        device->value[i] = NULL;
    }
    return device;
}

/* The storage keys `text` holds, as bits: each key ends in its "=", so
 * each is found ending at one of the text's "=" (one pass, not five). */
static unsigned keys_in(const char *text) {
    unsigned keys = 0;
    for (const char *equals = strchr(text, '='); equals != NULL; equals = strchr(equals + 1, '=')) {
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
            const char *key = attributes[i].storage_key;
            const size_t length = strlen(key);
            if ((size_t)(equals - text) + 1 >= length && memcmp(equals + 1 - length, key, length) == 0) keys |= 1u << i;
        }
    }
    return keys;
}

/* The value the attribute readers take from `piece` for the id of
 * `length` characters after `devices` ("/devices/<id>"), by their rule;
 * null when they would not take it. */
static const char *value_given(const char *piece, const char *devices, size_t length, const char *key) {
    char search_key[sizeof devices_prefix + ATTRIBUTE_PIECE];
    snprintf(search_key, sizeof search_key, "%.*s", (int)(sizeof devices_prefix - 1 + length), devices);
    return selvar_attribute_value(piece, search_key, key);
}

/* A piece of the attribute readers: for each "/devices/<id>" in it and each
 * storage key, where that id's lines first give the attribute. */
static void read_attribute_piece(struct reading *r, const char *piece, long offset_in_line) {
    const char *bar = strchr(piece, '|');
    if (bar == NULL || strstr(piece, devices_prefix) == NULL) return;
    const unsigned keys = keys_in(piece);
    if (keys == 0) return;
    for (const char *at = strstr(piece, devices_prefix); at != NULL; at = strstr(at + 1, devices_prefix)) {
        const char *id = at + sizeof devices_prefix - 1;
        const size_t length = strcspn(id, "/");
        if (length == 0) continue;
        struct stored_device *device = NULL;
        for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
            if (!(keys & (1u << i))) continue;
            if (device == NULL && (device = device_named(r, id, length)) == NULL) {
                r->findings->out_of_memory = 1;
                return;
            }
            const char *value = value_given(piece, at, length, attributes[i].storage_key);
            if (device->first_piece[i] < 0 && value != NULL) {
                device->first_piece[i] = r->piece;
                device->first_line[i] = r->line;
                device->value[i] = strdup(value);
                if (device->value[i] == NULL) r->findings->out_of_memory = 1;
            }
            /* What this line gives its own device, for the length rule. */
            if (strncmp(id, r->line_device, length) == 0 && r->line_device[length] == '\0' &&
                r->line_value_length[i] < 0) {
                r->line_value_length[i] = (long)strlen(bar + 1);
                r->line_value_at_bar[i] = offset_in_line + (bar - piece) == r->line_bar;
            }
        }
    }
}

/* ---- one line's length and MAC text ------------------------------------- */

/* Whether `text` also holds the MAC text at `mac` in small letters. */
static int holds_in_small_letters(const char *text, const char *mac) {
    char small[18];
    mac_in_small_letters(mac, small);
    return strstr(text, small) != NULL;
}

/* The MAC texts of an id line: the small-letter ones kept, to check what
 * its pieces give them; the first in capitals reported. */
static void read_line_macs(struct reading *r, const char *segment) {
    int lower;
    const size_t length = strlen(segment);
    for (size_t i = 0; i + 17 <= length; ++i) {
        const char *at = segment + i;
        if (!mac_text_at(at, &lower)) continue;
        if (lower && r->line_mac_count < LINE_MACS) {
            memcpy(r->line_macs[r->line_mac_count], at, 17);
            r->line_macs[r->line_mac_count][17] = '\0';
            r->line_mac_id[r->line_mac_count++][0] = '\0';
        } else if (!lower && !r->capitals_reported && !holds_in_small_letters(segment, at)) {
            r->capitals_reported = 1;
            char small[18];
            mac_in_small_letters(at, small);
            struct place where = PLACE_NOWHERE;
            where.line = r->line;
            add_finding(r->findings, "storage-mac-capitals", source, where,
                        text_printf("the id line's MAC text \"%.17s\" has capital letters", at),
                        text_printf("the id scan searches for MACs in small letters: this line gives %s no id", small));
        }
    }
}

/* What the line says, from its first segment: the id line's path id and
 * MACs; the attribute line's device, first "|" and, for a line longer than
 * a piece (only such a line can be read otherwise than it says), keys. */
static void begin_line(struct reading *r, const char *segment) {
    r->line_length = 0;
    r->line_mac_count = 0;
    r->capitals_reported = 0;
    r->line_is_id_line = segment[0] == '/' && strstr(segment, "macs") != NULL;
    r->line_path_id[0] = '\0';
    if (r->line_is_id_line) {
        path_id(segment, r->line_path_id);
        read_line_macs(r, segment);
    }
    const char *devices = strstr(segment, devices_prefix);
    r->line_device[0] = '\0';
    if (devices != NULL) {
        const char *id = devices + sizeof devices_prefix - 1;
        size_t length = strcspn(id, "/");
        if (length > ATTRIBUTE_PIECE) length = ATTRIBUTE_PIECE;
        memcpy(r->line_device, id, length);
        r->line_device[length] = '\0';
    }
    const char *bar = strchr(segment, '|');
    r->line_bar = bar != NULL ? bar - segment : -1;
    r->line_is_attribute_line = r->line_device[0] != '\0' && bar != NULL;
    const unsigned keys = r->line_is_attribute_line && strlen(segment) > ATTRIBUTE_PIECE ? keys_in(segment) : 0;
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        r->line_has_key[i] = (keys & (1u << i)) != 0;
        r->line_value_length[i] = -1;
    }
}

/* An id line longer than the id scan's pieces: each of its MACs given
 * another id than its path's, or none. */
static void check_long_id_line(struct reading *r, struct place where) {
    for (int i = 0; i < r->line_mac_count; ++i) {
        if (strcmp(r->line_mac_id[i], r->line_path_id) == 0) continue;
        add_finding(r->findings, "storage-long-line", source, where,
                    text_printf("the id line has %ld characters, more than the id scan's pieces of %d", r->line_length,
                                ID_PIECE),
                    r->line_mac_id[i][0] == '\0'
                        ? text_printf("its MAC %s and its path fall in different pieces: it gives %s no id",
                                      r->line_macs[i], r->line_macs[i])
                        : text_printf("it gives %s the id \"%s\" of one of its pieces, not \"%s\"", r->line_macs[i],
                                      r->line_mac_id[i], r->line_path_id));
    }
}

/* An attribute line longer than the readers' pieces: each value the
 * readers cut, take from elsewhere, or never find. */
static void check_long_attribute_line(struct reading *r, struct place where) {
    const long whole = r->line_length - r->line_bar - 1;
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (!r->line_has_key[i] || (r->line_value_at_bar[i] && r->line_value_length[i] == whole)) continue;
        const char *key = attributes[i].storage_key;
        char *consequence =
            r->line_value_length[i] < 0
                ? text_printf("no piece holds \"/devices/%s\", \"%s\" and a \"|\" together: the line gives no value",
                              r->line_device, key)
            : r->line_value_at_bar[i]
                ? text_printf("its \"%s\" value is cut to the first %ld of its %ld characters", key,
                              r->line_value_length[i], whole)
                : text_printf("its \"%s\" value is read from a later piece, not from the line's first \"|\"", key);
        add_finding(r->findings, "storage-long-line", source, where,
                    text_printf("the line has %ld characters, more than the attribute readers' pieces of %d",
                                r->line_length, ATTRIBUTE_PIECE),
                    consequence);
    }
}

/* A line longer than a scan's pieces: what the scan takes from it, when
 * that is not what the whole line says. */
static void end_line(struct reading *r) {
    struct place where = PLACE_NOWHERE;
    where.line = r->line;
    if (r->line_length > ID_PIECE && r->line_is_id_line && r->line_path_id[0] != '\0') check_long_id_line(r, where);
    if (r->line_length > ATTRIBUTE_PIECE && r->line_is_attribute_line) check_long_attribute_line(r, where);
}

/* A segment of a line: its pieces for both scans. */
static void read_segment(struct reading *r, char *segment, size_t length) {
    for (size_t at = 0; at < length; at += ID_PIECE) {
        const size_t size = length - at < ID_PIECE ? length - at : ID_PIECE;
        const char saved = segment[at + size];
        segment[at + size] = '\0';
        r->piece += 1;
        read_id_piece(r, segment + at);
        if (r->line_length == 0 && at == 0) check_passed_over(r, segment, size);
        segment[at + size] = saved;
    }
    for (size_t at = 0; at < length; at += ATTRIBUTE_PIECE) {
        const size_t size = length - at < ATTRIBUTE_PIECE ? length - at : ATTRIBUTE_PIECE;
        const char saved = segment[at + size];
        segment[at + size] = '\0';
        r->piece += 1;
        read_attribute_piece(r, segment + at, r->line_length + (long)at);
        segment[at + size] = saved;
    }
}

/* ---- the file ------------------------------------------------------------- */

static int open_storage(struct findings *findings) {
    struct place where = PLACE_NOWHERE;
    where.path = STORAGE_FILE;
    /* As the library: a regular file only, opened without blocking. */
    const int fd = open(STORAGE_FILE, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int error = errno;
    struct stat status;
    const char *problem = NULL;
    /* --root: DIR's file, which could not be read into the copy. */
    if (findings->options.storage_error != 0) error = findings->options.storage_error;
    if (findings->options.storage_error != 0 || fd < 0)
        problem = error == ENOENT ? "the storage file is missing" : strerror(error);
    else if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) problem = "it is not a regular file";
    if (problem == NULL) return fd;
    if (fd >= 0) close(fd);
    add_finding(findings, "storage-unreadable", source, where,
                error == ENOENT && problem[0] == 't' ? text_printf("%s", problem)
                                                     : text_printf("the storage file cannot be read: %s", problem),
                text_printf("no lookup answers from the storage file"));
    return -1;
}

static int by_mac_then_piece(const void *a, const void *b) {
    const struct stored_id *x = a, *y = b;
    if (x->key != y->key) return x->key < y->key ? -1 : 1;
    return (x->piece > y->piece) - (x->piece < y->piece);
}

static int by_id(const void *a, const void *b) {
    return strcmp(((const struct stored_device *)a)->id, ((const struct stored_device *)b)->id);
}

/* Two id lines giving one MAC different ids: the first answers the id scan;
 * the lookups with fallback take the list's "did" where it has one. */
void check_storage_ids(const struct storage_view *view, const struct list_view *list, struct findings *findings) {
    const struct stored_id *first = view->ids;
    for (size_t i = 1; i < view->id_count; ++i) {
        const struct stored_id *entry = &view->ids[i];
        if (entry->key != first->key) {
            first = entry;
            continue;
        }
        if (strcmp(entry->id, first->id) == 0 || strcmp(entry->id, entry[-1].id) == 0) continue;
        struct place where = PLACE_NOWHERE;
        where.line = entry->line;
        where.mac = entry->mac;
        const struct listed_mac *listed = listed_mac_of(list, entry->mac);
        const char *did = listed != NULL ? listed->did : NULL;
        add_finding(findings, "storage-id-twice", source, where,
                    text_printf("the line gives %s the id \"%s\"; line %ld gave it \"%s\"", entry->mac, entry->id,
                                first->line, first->id),
                    did != NULL ? text_printf("the first id line answers the id scan (--from storage): \"%s\", never "
                                              "\"%s\"; the other lookups take the list's \"did\", \"%s\"",
                                              first->id, entry->id, did)
                                : text_printf("the first id line answers: %s's id is \"%s\", never \"%s\"", entry->mac,
                                              first->id, entry->id));
        add_answer(findings, "id", FROM_STORAGE, first->id);
        add_answer(findings, "id", FROM_BOTH, did != NULL ? did : first->id);
    }
}

void check_storage_file(struct storage_view *view, struct findings *findings) {
    memset(view, 0, sizeof *view);
    const int fd = open_storage(findings);
    if (fd < 0) return;
    view->readable = 1;
    struct segments file;
    const int opened = open_segments(&file, fd);
    struct reading *r = calloc(1, sizeof *r);
    if (r == NULL || !opened) {
        findings->out_of_memory = 1;
    } else {
        r->view = view;
        r->findings = findings;
        int line_open = 0;
        size_t length;
        char *segment;
        while ((segment = next_segment(&file, &length)) != NULL) {
            if (!line_open) {
                r->line += 1;
                begin_line(r, segment);
            }
            read_segment(r, segment, length);
            r->line_length += (long)length;
            line_open = segment[length - 1] != '\n';
            if (!line_open) end_line(r);
        }
        if (line_open) end_line(r);
        view->lines = r->line;
    }
    close_segments(&file);
    free(r);
    findings->storage_lines = view->lines;
    if (view->id_count > 0) qsort(view->ids, view->id_count, sizeof *view->ids, by_mac_then_piece);
    if (view->device_count > 0) qsort(view->devices, view->device_count, sizeof *view->devices, by_id);
}

const struct stored_id *stored_id_of(const struct storage_view *view, const char *mac) {
    const unsigned long long key = mac_key(mac);
    size_t low = 0, high = view->id_count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (view->ids[middle].key < key) low = middle + 1;
        else high = middle;
    }
    return low < view->id_count && view->ids[low].key == key ? &view->ids[low] : NULL;
}

void stored_answers(const struct storage_view *view, const char *id,
                    const struct stored_device *answers[ATTRIBUTE_COUNT]) {
    const size_t length = strlen(id);
    size_t low = 0, high = view->device_count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (strcmp(view->devices[middle].id, id) < 0) low = middle + 1;
        else high = middle;
    }
    for (int a = 0; a < ATTRIBUTE_COUNT; ++a) answers[a] = NULL;
    /* Every id that begins with `id` sorts from here on. */
    for (size_t i = low; i < view->device_count && strncmp(view->devices[i].id, id, length) == 0; ++i) {
        const struct stored_device *device = &view->devices[i];
        for (int a = 0; a < ATTRIBUTE_COUNT; ++a) {
            if (device->first_piece[a] >= 0 &&
                (answers[a] == NULL || device->first_piece[a] < answers[a]->first_piece[a]))
                answers[a] = device;
        }
    }
}

void free_storage_file(struct storage_view *view) {
    for (size_t i = 0; i < view->id_count; ++i) free(view->ids[i].id);
    for (size_t i = 0; i < view->device_count; ++i) {
        free(view->devices[i].id);
        for (int a = 0; a < ATTRIBUTE_COUNT; ++a) free(view->devices[i].value[a]);
    }
    free(view->ids);
    free(view->devices);
    memset(view, 0, sizeof *view);
}
