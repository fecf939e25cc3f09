// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The record of the agent's list that answers a lookup, found without
// building the list's tree: the text is checked in one pass and only the
// record that answers is parsed by cJSON, on its own (with the numbers
// whose reading the pass can't vouch for, each alone).
#pragma once

#include "common/handles.h"

#include <cstddef>

namespace selvar {

// Whether `record` has among its "macs" elements one whose "mac" text is
// `mac`: the walk of get_devJson_obj_by_mac for one record.
bool lists_mac(const cJSON *record, const char *mac);

// The first record listing `mac`, as a tree of its own, exactly as
// cJSON_Parse of the whole `text` (NUL-terminated, `length` bytes before
// the NUL) and the walk would find it; null when no record lists it, when
// the text does not parse, or when cJSON runs out of memory for what it
// has to parse.
JsonTree find_first_record(const char *text, std::size_t length, const char *mac);

}  // namespace selvar
