// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Whether the agent's device-list text can list a MAC at all, decided from
// the raw text before anything is parsed: most lookups for a device the
// list does not hold then cost one search of the text instead of a parse.
#pragma once

namespace selvar {

// Null only when no JSON string of `text` (NUL-terminated, as cJSON_Parse
// reads it) can decode to exactly `mac`, so that parsing and walking could
// only answer "not found". When one might (the text must be parsed): where
// the search stopped, before which the text holds no NUL, so that its end
// is found from there without reading it all again.
const char *text_may_list_mac(const char *text, const char *mac);

}  // namespace selvar
