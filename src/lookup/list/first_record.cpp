// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The lookup's use of the pass (record_walk.h): only the first record
// that lists the MAC is parsed, by cJSON, alone, and answers once the
// root has closed.
#include "first_record.h"

#include "listed_macs.h"
#include "record_walk.h"

#include <cstring>
#include <utility>

namespace selvar {
namespace {

// Keeps the first record listing the MAC, parsed alone. Inside the text
// its parse reads nothing past its closing bracket and inherits nothing but
// the depth, which the pass checks.
struct FirstListingRecord {
    static constexpr bool kToldWhy = false;

    // False when cJSON can't parse the record (it has run out of memory).
    bool record(const Byte *at, const Byte *end, bool listing) {
        if (!listing || found != nullptr) return true;
        JsonTree tree(cJSON_ParseWithLength(reinterpret_cast<const char *>(at), static_cast<std::size_t>(end - at)));
        if (tree == nullptr) return false;
        if (lists_mac(tree.get(), mac)) found = std::move(tree);
        return true;
    }
    void failed(const Byte *, WalkFailure) {}
    void closed(const Byte *) {}

    const char *mac;
    JsonTree found;
};

}  // namespace

bool lists_mac(const cJSON *record, const char *mac) {
    bool listed = false;
    walk_listed_macs(record, [&](const cJSON *, const cJSON *text) {
        listed = is_text(text) && std::strcmp(text->valuestring, mac) == 0;
        return listed;
    });
    return listed;
}

JsonTree find_first_record(const char *text, std::size_t length, const char *mac) {
    FirstListingRecord first{mac, nullptr};
    if (walk_records(text, length, mac, first) != WalkEnd::kRead) return nullptr;
    return std::move(first.found);
}

}  // namespace selvar
