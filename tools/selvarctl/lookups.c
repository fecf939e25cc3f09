/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#include "lookups.h"

#include "common/mac_text.h"
#include "selvar.h"

#include <string.h>

#define ATTRIBUTE_ROW(name, list_member, storage_key) \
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
    for (int i = 0; i < 17; ++i) small[i] = (char)(mac[i] >= 'A' && mac[i] <= 'F' ? mac[i] - 'A' + 'a' : mac[i]);
    small[17] = '\0';
}
