// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "simdjson_anchor.h"

#include <cstring>
#include <string_view>

namespace bench {
namespace {

using namespace simdjson;

// Whether one of the "macs" elements has "mac" equal to `mac`; false with
// `error` set when the text is not what it must be.
bool lists_mac(ondemand::value macs, std::string_view mac, bool &error) {
    ondemand::array elements;
    if (macs.get_array().get(elements) != SUCCESS) return error = true, false;
    bool listed = false;
    for (auto element : elements) {
        std::string_view text;
        if (element.find_field_unordered("mac").get_string().get(text) != SUCCESS) return error = true, false;
        listed = listed || text == mac;
    }
    return listed;
}

}  // namespace

bool simdjson_member(ondemand::parser &parser, const char *text, const std::string &mac, const char *member) {
    // On-demand reads past the text's end: the agent's text needs a padded copy.
    const padded_string padded(text, std::strlen(text));
    ondemand::document document;
    ondemand::array records;
    if (parser.iterate(padded).get(document) != SUCCESS || document.get_array().get(records) != SUCCESS) return false;
    bool found = false, error = false;
    for (auto record_result : records) {
        ondemand::object record;
        if (record_result.get_object().get(record) != SUCCESS) return false;
        std::string_view value;
        bool has_value = false, listed = false;
        for (auto field : record) {
            std::string_view key;
            if (field.unescaped_key().get(key) != SUCCESS) return false;
            if (key == member) has_value = field.value().get_string().get(value) == SUCCESS;
            else if (key == "macs") listed = lists_mac(field.value(), mac, error);
            if (error) return false;
        }
        found = found || (listed && has_value);
    }
    return found;
}

void use_simdjson_kernel(bool scalar) {
    const implementation *kernel = scalar ? get_available_implementations()["fallback"]
                                          : get_available_implementations().detect_best_supported();
    if (kernel != nullptr) get_active_implementation() = kernel;
}

}  // namespace bench
