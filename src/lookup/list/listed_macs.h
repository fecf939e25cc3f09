// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// get_devJson_obj_by_mac's walk of one record: its first member named
// "macs" (in any case), each element of that member's value, each
// element's first member named "mac" (in any case). The lookup compares
// what it finds with its MAC; selvarctl check is shown all of it.
#pragma once

#include <cjson/cJSON.h>

namespace selvar {

// What cJSON_IsString tests (and that there is text), without a call into
// cJSON for it.
inline bool is_text(const cJSON *item) {
    return item != nullptr && (item->type & 0xFF) == cJSON_String && item->valuestring != nullptr;
}

// Whether a member name equals `lower` (small ASCII letters) whatever the
// case of its letters: what cJSON_GetObjectItem compares for these names,
// without its call to tolower for every character of every member.
inline bool is_named(const cJSON *member, const char *lower) {
    const char *name = member->string;
    if (name == nullptr) return false;
    for (; *lower != '\0'; ++name, ++lower) {
        if ((*name | 0x20) != *lower) return false;
    }
    return *name == '\0';
}

// The first member called `lower`, as cJSON_GetObjectItem finds it.
inline const cJSON *find_member(const cJSON *object, const char *lower) {
    for (const cJSON *member = object->child; member != nullptr; member = member->next) {
        if (is_named(member, lower)) return member;
    }
    return nullptr;
}

// The walk of `record`: seen(element, mac) for each element of its "macs",
// `mac` the element's "mac" member or null, until seen returns true; the
// "macs" member the walk took, or null.
template <class Seen>
const cJSON *walk_listed_macs(const cJSON *record, Seen seen) {
    const cJSON *macs = find_member(record, "macs");
    if (macs == nullptr) return nullptr;
    // Following the sibling links visits the elements in the same order as
    // cJSON_GetArrayItem by index, in linear rather than quadratic time.
    for (const cJSON *element = macs->child; element != nullptr; element = element->next) {
        if (seen(element, find_member(element, "mac"))) break;
    }
    return macs;
}

}  // namespace selvar
