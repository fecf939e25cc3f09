/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The library's lookups as selvarctl names them: the five attributes with
 * the device list's member, the storage file's key and the two lookups of
 * each, and the MAC octets that the storage id reader takes. */
#ifndef SELVARCTL_LOOKUPS_H
#define SELVARCTL_LOOKUPS_H

#include "rules/attributes.h"
#include "rules/limits.h"

/* The storage file's values fit in 512 bytes: it is read in pieces of at
 * most 511 characters. The device list's may be longer. */
#define VALUE_SIZE (SELVAR_ID_PIECE_LIMIT + 1)

/* Where a lookup answers from: the device list, the storage file, or the
 * list with the storage file as fallback. */
enum source { FROM_LIST, FROM_STORAGE, FROM_BOTH };

struct attribute {
    const char *name;        /* selvarctl's command */
    const char *list_member; /* the device list's member */
    const char *storage_key; /* the storage file's key */
    int (*stored)(const char *, char *, int);
    int (*with_fallback)(const char *, char *, int);
};

#define ATTRIBUTE_ONE(name, list_member, storage_key, what) +1
enum { ATTRIBUTE_COUNT = 0 SELVAR_ATTRIBUTES(ATTRIBUTE_ONE) };
extern const struct attribute attributes[ATTRIBUTE_COUNT];

/* What the library's lookup of the id (`attribute` null) or an attribute
 * from `from` answers for `mac`, whole, as stored: the buffer is grown
 * until the value no longer fills it. A lookup with fallback answers in the
 * buffer alone: found when it is not empty. *value is on the heap (null
 * when out of memory, with 0). */
int look_up_whole(const char *mac, const struct attribute *attribute, enum source from, char **value);

/* The attribute of that name, or null. */
const struct attribute *find_attribute(const char *name);

/* Whether `text` is MAC text, and its six octets (0 for any other text):
 * the library's own rule (src/common/mac_text.h). */
int is_mac_text(const char *text);
int parse_octets(const char *text, unsigned char octets[6]);

/* Whether the 17 characters at `at` are MAC text (what follows does not
 * matter), and whether its letters are all small, as the library writes
 * MACs; and the MAC text `mac` in small letters. */
int mac_text_at(const char *at, int *small_letters);
void mac_in_small_letters(const char *mac, char small[18]);

#endif
