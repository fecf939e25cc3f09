// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "json_document.h"

#include "common/handles.h"

#include <cstdio>

namespace selvar {
namespace {

bool add_item(cJSON *object, const char *name, cJSON *item) {
    if (item == nullptr) return false;
    // cJSON leaves the item with us when it can't copy the name.
    if (cJSON_AddItemToObject(object, name, item)) return true;
    cJSON_Delete(item);
    return false;
}

}  // namespace

bool add_string(cJSON *object, const char *name, const char *text) {
    return add_item(object, name, cJSON_CreateString(text));
}

bool add_number(cJSON *object, const char *name, double number) {
    return add_item(object, name, cJSON_CreateNumber(number));
}

bool add_bool(cJSON *object, const char *name, bool value) {
    return add_item(object, name, cJSON_CreateBool(value ? 1 : 0));
}

int send_document(const cJSON *document, const char *deliver_name, int (*deliver)(const char *document)) {
    const PrintedText text(cJSON_Print(document));
    if (!text) return -1;
    std::printf("calling %s: online status json: %s\n", deliver_name, text.get());
    deliver(text.get());
    return 0;
}

}  // namespace selvar
