// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The agent's device list, whatever its text: every member lookup compared
// with a plain parse and walk of the same text, so that the shortcut for a
// MAC the text can't list never changes an answer; then the record walk.
#include "outside.h"
#include "selvar.h"

#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// The first record listing `mac`, found with nothing but cJSON's own calls.
const cJSON *reference_record(const cJSON *devices, const char *mac) {
    for (int i = 0; i < cJSON_GetArraySize(devices); ++i) {
        const cJSON *record = cJSON_GetArrayItem(devices, i);
        const cJSON *macs = cJSON_GetObjectItem(record, "macs");
        for (int j = 0; j < cJSON_GetArraySize(macs); ++j) {
            const cJSON *text = cJSON_GetObjectItem(cJSON_GetArrayItem(macs, j), "mac");
            if (cJSON_IsString(text) && text->valuestring != nullptr && std::strcmp(text->valuestring, mac) == 0)
                return record;
        }
    }
    return nullptr;
}

// What get_device_info_from_vxApi must leave in dst (len bytes) and answer.
int reference_lookup(const cJSON *devices, const char *mac, const char *key, char *dst, int len) {
    const cJSON *value = cJSON_GetObjectItem(reference_record(devices, mac), key);
    if (!cJSON_IsString(value) || value->valuestring == nullptr) return 0;
    std::strncpy(dst, value->valuestring, static_cast<size_t>(len));
    dst[len - 1] = '\0';
    return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::silence_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzz::set_device_list(text);
    // The agent's text ends at its first NUL, as cJSON_Parse reads it.
    cJSON *devices = cJSON_Parse(text.c_str());
    // Small buffers find cut copies, a large one the padding.
    const int len = size > 0 ? 1 + data[0] % 40 : 16;
    const char *keys[] = {"did", "display_name", "device_ok", "device_os_version", "macs", "mac", ""};
    // MACs that can only match through escapes (a quote, a backslash), one
    // with a control character, one beyond ASCII, and the empty text.
    const char *macs[] = {"aa:bb:cc:dd:ee:01", "00:0b:ff:a0:01:10", "", "a\"b", "a\\b", "a\nb", "\xc3\xa9"};
    for (const char *mac : macs) {
        for (const char *key : keys) {
            char dst[48];
            std::memset(dst, '#', sizeof dst);
            const int found = get_device_info_from_vxApi(mac, dst, len, key);
            if (dst[len] != '#') __builtin_trap();  // written past len
            char expected[48];
            std::memset(expected, '#', sizeof expected);
            if (found != reference_lookup(devices, mac, key, expected, len)) __builtin_trap();
            if (std::memcmp(dst, expected, sizeof dst) != 0) __builtin_trap();
        }
        if (get_devJson_obj_by_mac(mac, devices) != reference_record(devices, mac)) __builtin_trap();
    }
    char name[8] = "";
    get_device_name_from_vxcloud("aa:bb:cc:dd:ee:01", name, sizeof name);
    cJSON_Delete(devices);
    return 0;
}
