// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The readers' second instantiation: the pass told of every record and of
// why the text fails, for selvarctl check.
#include "readers.h"

#include "lookup/list/listed_macs.h"
#include "lookup/list/record_walk.h"
#include "lookup/storage/storage_lines.h"

namespace selvar {
namespace {

// The watcher handed to walk_records. Positions leave as byte offsets from the start of the text,
// a byte order mark included, so C callers need no pointer into it.
struct EveryRecord {
    static constexpr bool kToldWhy = true;

    // A null callback lets the walk run to the end; a callback returning 0 ends it as kStopped.
    bool record(const Byte *at, const Byte *end, bool) {
        return seen == nullptr || seen(context, offset(at), offset(end)) != 0;
    }
    // For "[1, x]" the record 1 is told as 1 to 2, then this sets at to 4 with kSyntax.
    void failed(const Byte *at, WalkFailure why) {
        walk.at = offset(at);
        walk.failure = static_cast<selvar_walk_failure>(why);
    }
    void closed(const Byte *end) { walk.at = offset(end); }
    std::size_t offset(const Byte *at) const { return static_cast<std::size_t>(at - text); }

    const Byte *text;
    selvar_record_seen seen;
    void *context;
    // Failure has meaning only when end says the text failed; at stays 0 after a stop or without a
    // root.
    selvar_walk walk;
};

static_assert(static_cast<int>(WalkFailure::kNumber) == SELVAR_FAILS_NUMBER &&
                  static_cast<int>(WalkFailure::kSyntax) == SELVAR_FAILS_SYNTAX,
              "the C names follow the pass's");
static_assert(static_cast<int>(WalkEnd::kStopped) == SELVAR_WALK_STOPPED, "the C names follow the pass's");

}  // namespace
}  // namespace selvar

using namespace selvar;

extern "C" selvar_walk selvar_walk_list(const char *text, std::size_t length, selvar_record_seen seen, void *context) {
    EveryRecord every{reinterpret_cast<const Byte *>(text), seen, context, {}};
    const Byte *root = skip_space(skip_byte_order_mark(text), every.text + length);
    every.walk.object_root = *root == '{';
    // No MAC is compared: every record is told, and taken by none.
    every.walk.end = static_cast<selvar_walk_end>(walk_records(text, length, "", every));
    return every.walk;
}

extern "C" const cJSON *selvar_walk_macs(const cJSON *record, selvar_mac_seen seen, void *context) {
    return walk_listed_macs(record,
                            [&](const cJSON *element, const cJSON *mac) { return seen(context, element, mac) != 0; });
}

// With MAC text "aa", "/devices/7/macs|aa" yields "7"; on 0, id is left unwritten.
extern "C" int selvar_id_line_id(const char *piece, const char *mac_text, char id[512]) {
    return read_id_of(piece, mac_text, id) ? 1 : 0;
}

// The result points into piece and lives no longer than it.
extern "C" const char *selvar_attribute_value(const char *piece, const char *search_key, const char *storage_key) {
    return attribute_value_of(piece, search_key, storage_key);
}
