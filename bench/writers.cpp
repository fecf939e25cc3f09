// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "writers.h"

#include "inputs.h"

#include <cjson/cJSON.h>
#ifdef SELVAR_BENCH_JSON_C
#include <json-c/json.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {
namespace {

// Deletes the whole tree, so items already attached to it must not be deleted on their own.
struct DeleteJson {
    void operator()(cJSON *tree) const { cJSON_Delete(tree); }
};
using Tree = std::unique_ptr<cJSON, DeleteJson>;

// Takes ownership of a text cJSON printed and frees it after copying. A null, which cJSON returns
// when printing fails, becomes an empty string.
std::string printed(char *text) {
    std::string copy = text != nullptr ? text : "";
    std::free(text);
    return copy;
}

// Names as routers' users give them: accents, an emoji, a quote.
const char *const kNames[] = {"Caf\xc3\xa9 TV", "J\xc3\xbcrgens Phone", "\xf0\x9f\x98\x80 Tablet",
                              "Wohnzimmer-Lautsprecher", "Nest Thermostat"};
// Runs in step with kNames, as record() picks from both with index % 5: a new entry needs one in
// the other table and a new modulus. The slash in "TV/Media" gives json-c something to escape.
const char *const kTypes[] = {"TV/Media", "Phone", "Tablet", "Speaker", "IoT"};

// The caller owns the object until it adds it to an array.
cJSON *mac_object(const std::string &mac, const char *type) {
    cJSON *object = cJSON_CreateObject();
    cJSON_AddStringToObject(object, "mac", mac.c_str());
    cJSON_AddStringToObject(object, "type", type);
    return object;
}

// About 20 members: the id, a name, the five attributes, an icon URL, two
// timestamps, a 40-bit counter, a rate, a small float, false, null, tags,
// a profile holding an array of arrays, two MACs with a type.
cJSON *record(const std::string &shape, int index) {
    cJSON *record = cJSON_CreateObject();
    char text[160];
    std::snprintf(text, sizeof text, "3f2b%04x-1c9e-4d7a-9b21-%012x", index & 0xFFFF, index * 2654435761u);
    cJSON_AddStringToObject(record, "did", text);
    const std::string name = shape == "escaped_quotes" ? "Device \"" + std::to_string(index) + "\""
                                                       : std::string(kNames[index % 5]) + " " + std::to_string(index);
    cJSON_AddStringToObject(record, "display_name", name.c_str());
    cJSON_AddStringToObject(record, "device_ok", index % 2 ? "Android 14" : "iOS 18.1");
    cJSON_AddStringToObject(record, "device_type", kTypes[index % 5]);
    cJSON_AddStringToObject(record, "device_manufacturer", index % 3 ? "Samsung" : "Apple");
    cJSON_AddStringToObject(record, "device_os_version", index % 2 ? "SM-S921B" : "iPhone15,2");
    std::snprintf(text, sizeof text, "https://cdn.vendor.example/icons/%s/%d.png", kTypes[index % 5], index % 97);
    cJSON_AddStringToObject(record, "icon_url", text);
    cJSON_AddStringToObject(record, "first_seen", "2026-11-02T08:15:30Z");
    cJSON_AddNumberToObject(record, "last_seen", 1766650000.0 + index);
    cJSON_AddNumberToObject(record, "rx_bytes", 1099511627776.0 + 7919.0 * index);
    cJSON_AddNumberToObject(record, "rate_mbps", 12.345 + index % 7);
    cJSON_AddNumberToObject(record, "loss", 4.1e-05);
    cJSON_AddFalseToObject(record, "blocked");
    cJSON_AddNullToObject(record, "group");
    cJSON *tags = cJSON_AddArrayToObject(record, "tags");
    cJSON_AddItemToArray(tags, cJSON_CreateString("iot"));
    cJSON_AddItemToArray(tags, cJSON_CreateString("guest"));
    cJSON *profile = cJSON_AddObjectToObject(record, "profile");
    cJSON_AddStringToObject(profile, "policy", "default");
    cJSON *schedule = cJSON_AddArrayToObject(profile, "schedule");
    const int spans[2][2] = {{0, 1440}, {480, 1020}};
    for (const auto &span : spans) cJSON_AddItemToArray(schedule, cJSON_CreateIntArray(span, 2));
    if (shape == "long_strings") {
        const std::string agent =
            "Mozilla/5.0 (Linux; Android 14; SM-S921B Build/UP1A.231005.007; wv) "
            "AppleWebKit/537.36 (KHTML, like Gecko) Version/4.0 Chrome/131.0.6778.135 "
            "Mobile Safari/537.36 " +
            std::to_string(index);
        cJSON_AddStringToObject(record, "user_agent", agent.c_str());
        std::string thumbnail;
        const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 2048; ++i) thumbnail += kBase64[(i * 31 + index) % 64];
        cJSON_AddStringToObject(record, "thumbnail", thumbnail.c_str());
    }
    if (shape == "numbers") {
        cJSON *counters = cJSON_AddObjectToObject(record, "counters");
        for (int i = 0; i < 16; ++i) {
            std::snprintf(text, sizeof text, "c%d", i);
            const double value = i % 4 == 0   ? 1099511627776.0 + i * index
                                 : i % 4 == 1 ? (index + i) * 0.001
                                 : i % 4 == 2 ? 6.02e23 / (i + 1)
                                              : -(index * 3.0 + i);
            cJSON_AddNumberToObject(counters, text, value);
        }
    }
    cJSON *macs = cJSON_AddArrayToObject(record, "macs");
    cJSON_AddItemToArray(macs, mac_object(mac_of(index), "wifi"));
    std::snprintf(text, sizeof text, "02:5e:%02x:%02x:%02x:%02x", (index >> 24) & 0xFF, (index >> 16) & 0xFF,
                  (index >> 8) & 0xFF, index & 0xFF);
    cJSON_AddItemToArray(macs, mac_object(text, "ethernet"));
    return record;
}

Tree record_mix(const std::string &shape, int devices) {
    Tree list(cJSON_CreateArray());
    // The array takes over each record, so the one Tree frees them all.
    for (int i = 0; i < devices; ++i) cJSON_AddItemToArray(list.get(), record(shape, i));
    return list;
}

std::string json_c_spaced(const std::string &compact) {
#ifdef SELVAR_BENCH_JSON_C
    json_object *object = json_tokener_parse(compact.c_str());
    if (object == nullptr) return "";
    // The text belongs to the json-c object, so it must be copied before json_object_put()
    // releases that object.
    std::string text = json_object_to_json_string_ext(object, JSON_C_TO_STRING_SPACED);
    json_object_put(object);
    return text;
#else
    (void)compact;
    return "";
#endif
}

// Python reads the compact text from an unnamed file the bench holds open,
// which it inherits: no file is left anywhere.
std::string python_indented(const std::string &compact) {
    std::FILE *file = std::tmpfile();
    if (file == nullptr) return "";
    std::fwrite(compact.data(), 1, compact.size(), file);
    std::fflush(file);
    const std::string command =
        "python3 -c 'import json,sys; sys.stdout.write(json.dumps(json.load(open(sys.argv[1])),"
        " indent=2))' /dev/fd/" +
        std::to_string(fileno(file)) + " 2>/dev/null";
    std::FILE *python = popen(command.c_str(), "r");
    std::string text;
    if (python != nullptr) {
        char block[65536];
        for (std::size_t read; (read = std::fread(block, 1, sizeof block, python)) > 0;) text.append(block, read);
        if (pclose(python) != 0) text.clear();
    }
    std::fclose(file);
    return text;
}

}  // namespace

const std::vector<WriterShape> &writer_shapes() {
    static const std::vector<WriterShape> shapes = {{"compact"},       {"json_c_spaced"}, {"python_indent"},
                                                    {"cjson_tabs"},    {"long_strings"},  {"numbers"},
                                                    {"escaped_quotes"}};
    return shapes;
}

std::string written_list(const std::string &shape, int devices) {
    const Tree list = record_mix(shape, devices);
    // json-c and Python parse this text again and write it their own way, so they start from the
    // same values. The shapes long_strings, numbers and escaped_quotes have already changed the
    // records in record() and leave through the last return.
    const std::string compact = printed(cJSON_PrintUnformatted(list.get()));
    if (shape == "json_c_spaced") return json_c_spaced(compact);
    if (shape == "python_indent") return python_indented(compact);
    if (shape == "cjson_tabs") return printed(cJSON_Print(list.get()));
    return compact;
}

}  // namespace bench
