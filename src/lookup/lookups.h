// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The lookups that one exported call chains together, each handed the
// call's sources: every reader of the call answers from one version of the
// agent's list and one of the storage file.
#pragma once

#include "common/handles.h"
#include "lookup/storage/storage_file.h"

namespace selvar {

// The agent's list as one exported call sees it: fetched at the call's
// first need of it, and of it only the record listing the call's MAC kept
// (the agent's text is freed at once). The agent may hand out a new list
// between two fetches; one fetch a call keeps an id and a name, or a
// lookup and its fallback, from mixing two versions.
class ListRecord {
public:
    explicit ListRecord(const char *mac) : mac_(mac) {}

    // Null when the MAC is null, when the agent fails, when no record
    // lists the MAC or when the text does not parse.
    const cJSON *get();

private:
    const char *mac_;
    bool fetched_ = false;
    JsonTree record_;
};

// What one exported call reads, each source once.
struct CallSources {
    explicit CallSources(const char *mac) : mac(mac), list(mac) {}

    const char *mac;
    ListRecord list;
    StorageFile storage;
};

// get_device_info_from_vxApi over the call's list: 1 and the text of
// member `key` copied into dst (len > 0), or 0 with dst untouched.
int copy_list_member(ListRecord &list, const char *key, char *dst, int len);

// get_device_id_from_vxcloud: "did" in the device list, else the storage
// file's id, into dst (len > 0); dst is left alone when neither has one.
void look_up_device_id(CallSources &sources, char *dst, int len);

// get_device_name_from_vxcloud.
void look_up_device_name(CallSources &sources, char *dst, int len);

}  // namespace selvar
