/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#include "lookups.h"

#include "common/ascii.h"
#include "common/mac_text.h"
#include "selvar.h"

#include <stdlib.h>
#include <string.h>

/* Far more than any value a device list holds. */
#define LONGEST_VALUE (16L * 1024 * 1024)

/* One lookup into `value` (`size` bytes); whether it found a value. */
static int look_up_once(const char *mac, const struct attribute *attribute, enum source from, char *value, int size) {
    const char *member = attribute != NULL ? attribute->list_member : "did";
    if (from == FROM_LIST) return get_device_info_from_vxApi(mac, value, size, member) == 1;
    if (from == FROM_STORAGE && attribute == NULL) {
        unsigned char octets[6];
        /* Its contract: 512 bytes, an id of at most 511 characters. */
        return size >= VALUE_SIZE && parse_octets(mac, octets) && get_device_id_from_vxStorage(octets, value) == 1;
    }
    if (from == FROM_STORAGE) return attribute->stored(mac, value, size) == 1;
    if (attribute != NULL) attribute->with_fallback(mac, value, size);
    else get_device_id_from_vxcloud(mac, value, size);
    /* The fallback lookups' return values play no part: look_up_whole hands in a zeroed buffer, so
       a first byte still zero means nothing was found. */
    return value[0] != '\0';
}

int look_up_whole(const char *mac, const struct attribute *attribute, enum source from, char **value) {
    for (long size = VALUE_SIZE;; size *= 2) {
        /* Zeroed, so that strlen below finds an end even when the lookup writes nothing. */
        char *buffer = calloc((size_t)size, 1);
        if (buffer == NULL) break;
        /* With 512 bytes, a value of 510 characters is taken as whole; one of 511 leaves no spare
           byte and is asked for again with 1024. At LONGEST_VALUE the text is kept even if it
           fills the buffer. */
        const int found = look_up_once(mac, attribute, from, buffer, (int)size);
        /* A value that fills the buffer may have been cut: again, larger. */
        if (strlen(buffer) < (size_t)size - 1 || size >= LONGEST_VALUE) {
            *value = buffer;
            return found;
        }
        free(buffer);
    }
    *value = NULL;
    return 0;
}

/* The name becomes both the command's text and part of two function names, so an attribute added
   to SELVAR_ATTRIBUTES needs both library functions to link. */
#define ATTRIBUTE_ROW(name, list_member, storage_key, what) \
    {#name, list_member, storage_key, get_device_##name##_from_vxStorage, get_device_##name##_from_vxcloud},
const struct attribute attributes[ATTRIBUTE_COUNT] = {SELVAR_ATTRIBUTES(ATTRIBUTE_ROW)};

const struct attribute *find_attribute(const char *name) {
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (strcmp(attributes[i].name, name) == 0) return &attributes[i];
    }
    return NULL;
}

int is_mac_text(const char *text) {
    unsigned char octets[6];
    return parse_octets(text, octets);
}

int parse_octets(const char *text, unsigned char octets[6]) { return selvar_parse_mac_text(text, octets); }

int mac_text_at(const char *at, int *small_letters) {
    *small_letters = 1;
    /* Colons belong at 2, 5, 8, 11 and 14, hex digits elsewhere. The first misfit ends the scan,
       so *small_letters means something only when 1 is returned. */
    for (int i = 0; i < 17; ++i) {
        if (i % 3 == 2) {
            if (at[i] != ':') return 0;
        } else if (selvar_hex_value(at[i]) < 0) {
            return 0;
        } else if (at[i] >= 'A' && at[i] <= 'F') {
            *small_letters = 0;
        }
    }
    return 1;
}

void mac_in_small_letters(const char *mac, char small[18]) {
    /* Reads 17 characters without looking for an end: `mac` must have that many, and may run on. */
    for (int i = 0; i < 17; ++i) small[i] = selvar_small_letter(mac[i]);
    small[17] = '\0';
}
