// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// What the storage readers take from one piece of the storage file: the
// id scan's id line and the attribute readers' value. The library's
// readers and selvarctl check (src/readers/) use these same rules.
#pragma once

#include <cstdio>
#include <cstring>

namespace selvar {
namespace {

// An id line carries the MAC text and "macs" and begins "/<first>/<id>";
// the first element is skipped without being stored, so its length does not
// matter. The id (up to 511 characters, a piece's) goes to `id`, 512 bytes.
inline bool read_id_of(const char *piece, const char *mac_text, char *id) {
    return std::strstr(piece, mac_text) != nullptr && std::strstr(piece, "macs") != nullptr &&
           std::sscanf(piece, "/%*[^/]/%511[^/]", id) == 1;
}

// The value of an attribute line: from after the first "|" to the end of
// the piece, line terminator included, in a piece that holds the device's
// "/devices/<id>" and the key; null for any other piece.
inline const char *attribute_value_of(const char *piece, const char *search_key, const char *storage_key) {
    if (std::strstr(piece, search_key) == nullptr || std::strstr(piece, storage_key) == nullptr) return nullptr;
    const char *bar = std::strchr(piece, '|');
    return bar != nullptr ? bar + 1 : nullptr;
}

}  // namespace
}  // namespace selvar
