// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// simdjson's on-demand parser as a second anchor for the device-list
// lookup (benchmark only; never a dependency of the library).
#pragma once

#include <simdjson.h>

#include <string>

namespace bench {

// Whether the record listing `mac` in `text` (the agent's list, an array)
// has the string member `member`; every record is read, as the library
// checks the whole text.
bool simdjson_member(simdjson::ondemand::parser &parser, const char *text, const std::string &mac, const char *member);

// Makes simdjson's scalar kernel the one it runs ("fallback", what a
// 32-bit ARM router would run: simdjson has no kernel for it), or the best
// this machine has. For the whole process: each case sets its own.
void use_simdjson_kernel(bool scalar);

}  // namespace bench
