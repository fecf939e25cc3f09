// The agent's device list, fetched and parsed afresh for each lookup.
#pragma once

#include "../common/handles.h"

namespace selvar {

// The parsed device list, or null when the agent fails or its text does
// not parse. The agent's text is freed before this returns.
JsonTree fetch_device_list();

// The text of member `key` of `object`, or null when it is missing or not
// a JSON string: a value without text is treated as absent.
const char *string_member(const cJSON *object, const char *key);

}  // namespace selvar
