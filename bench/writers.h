// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Device lists as other JSON writers write them, from one mix of records:
// cJSON's compact and formatted printers, json-c's spaced writer (every
// "/" written "\/"), Python's json.dumps(indent=2) (non-ASCII as \uXXXX,
// emoji as surrogate pairs), and three shapes of content: long strings,
// number-heavy records, an escaped quote in every name. The writers are
// the real ones, run on the mix; none of the text is written by hand.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct WriterShape {
    const char *name;
};

// The shapes, in the order the tables print them.
const std::vector<WriterShape> &writer_shapes();

// The list of `devices` records written as `shape` says; empty when the
// writer is not at hand (Python, json-c). Device `devices - 1` is last and
// listed under mac_of(devices - 1).
std::string written_list(const std::string &shape, int devices);

}  // namespace bench
