// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "common/cancel_held.h"
#include "common/handles.h"
#include "common/text.h"
#include "lookup/list/first_record.h"
#include "lookup/list/listed_macs.h"
#include "lookup/list/mac_in_text.h"
#include "lookups.h"
#include "platform/agent.h"
#include "selvar.h"

#include <cstring>

namespace selvar {
namespace {

// The first record of the agent's list that lists `mac`, as a tree of its
// own; null when the agent fails, when no record lists it or when the text
// does not parse. A text that can't list `mac` is not read further. The
// agent's text is freed before this returns.
JsonTree fetch_record_of(const char *mac) {
    char *text = nullptr;
    const int status = vx_box_get_devices(0, &text);
    const MallocBlock owned(text);  // freed on every path, failed call included
    if (status != 0 || text == nullptr) return nullptr;
    const char *searched_to = text_may_list_mac(text, mac);
    if (searched_to == nullptr) return nullptr;
    return find_first_record(text, static_cast<std::size_t>(searched_to - text) + std::strlen(searched_to), mac);
}

// The text of member `key` of `object`, or null when it is missing or not
// a JSON string: a value without text is treated as absent.
const char *string_member(const cJSON *object, const char *key) {
    const cJSON *member = cJSON_GetObjectItem(object, key);
    return is_text(member) ? member->valuestring : nullptr;
}

}  // namespace

const cJSON *ListRecord::get() {
    if (!fetched_ && mac_ != nullptr) record_ = fetch_record_of(mac_);
    fetched_ = true;
    return record_.get();
}

int copy_list_member(ListRecord &list, const char *key, char *dst, int len) {
    const char *value = string_member(list.get(), key);
    if (value == nullptr) return 0;
    copy_bounded(dst, len, value);
    return 1;
}

}  // namespace selvar

using namespace selvar;

// A walk of the caller's tree: no cancellation point, nothing to hold off.
extern "C" cJSON *get_devJson_obj_by_mac(const char *mac, cJSON *devices) {
    if (mac == nullptr || devices == nullptr) return nullptr;
    for (cJSON *record = devices->child; record != nullptr; record = record->next) {
        if (lists_mac(record, mac)) return record;
    }
    return nullptr;
}

extern "C" int get_device_info_from_vxApi(const char *mac, char *dst, int len, const char *key) {
    if (mac == nullptr || dst == nullptr || len <= 0 || key == nullptr) return 0;
    const CancelHeld held;
    ListRecord list(mac);
    return copy_list_member(list, key, dst, len);
}
