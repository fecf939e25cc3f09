// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Building and sending the documents of the two reports.
#pragma once

#include <cjson/cJSON.h>

namespace selvar {

// Each adds one member in call order; false when cJSON runs out of memory,
// in which case nothing is left dangling.
bool add_string(cJSON *object, const char *name, const char *text);
bool add_number(cJSON *object, const char *name, double number);
bool add_bool(cJSON *object, const char *name, bool value);

// Prints `document` with cJSON_Print, logs it, hands it to the agent
// function `deliver` (called `deliver_name` in the log line) and frees the
// text. 0 when delivered; -1 when no text could be printed, in which case
// the agent is not called.
int send_document(const cJSON *document, const char *deliver_name, int (*deliver)(const char *document));

}  // namespace selvar
