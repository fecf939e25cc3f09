// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The five attributes (src/rules/attributes.h), each with a storage
// reader and a lookup with fallback.
#include "common/cancel_held.h"
#include "common/text.h"
#include "lookup/storage/storage_file.h"
#include "lookup/storage/storage_lines.h"
#include "lookups.h"
#include "rules/attributes.h"
#include "rules/limits.h"
#include "selvar.h"

#include <cstring>

namespace selvar {
namespace {

// An attribute is its place in the table of names, and the exported
// lookups pass it last: each of them is then a move and a jump.
#define SELVAR_ATTRIBUTE_INDEX(name, list_member, storage_key, what) name,
enum class Attribute { SELVAR_ATTRIBUTES(SELVAR_ATTRIBUTE_INDEX) };

// Two names an attribute, in the table's order, packed and held in place
// (no relocations to load): its device-list member, then its storage key.
#define SELVAR_ATTRIBUTE_NAMES(name, list_member, storage_key, what) list_member "\0" storage_key "\0"
constexpr char kNames[] = SELVAR_ATTRIBUTES(SELVAR_ATTRIBUTE_NAMES);

const char *name_at(int index) {
    const char *name = kNames;
    for (; index > 0; --index) name += std::strlen(name) + 1;
    return name;
}
const char *list_member(Attribute attribute) { return name_at(2 * static_cast<int>(attribute)); }
const char *storage_key(Attribute attribute) { return name_at(2 * static_cast<int>(attribute) + 1); }

constexpr int kAttributePieceLimit = SELVAR_ATTRIBUTE_PIECE_LIMIT;
constexpr int kIdSize = SELVAR_STORED_ID_SIZE;
constexpr char kDevicesPrefix[] = SELVAR_DEVICES_PREFIX;

struct AttributeScan {
    char search_key[sizeof kDevicesPrefix + kIdSize];
    const char *storage_key;
    char *dst;
    int len;
};

// The agent writes the value so, and callers get it as is.
bool copy_attribute_value(const char *piece, void *context) {
    const AttributeScan &scan = *static_cast<const AttributeScan *>(context);
    const char *value = attribute_value_of(piece, scan.search_key, scan.storage_key);
    if (value == nullptr) return false;
    copy_bounded(scan.dst, scan.len, value);
    return true;
}

int read_stored_attribute(Attribute attribute, CallSources &sources, char *dst, int len) {
    if (sources.mac == nullptr || dst == nullptr || len <= 0) return 0;
    std::memset(dst, 0, static_cast<std::size_t>(len));
    char id[kIdSize] = {};
    look_up_device_id(sources, id, sizeof id);
    if (id[0] == '\0') return 0;
    AttributeScan scan{{}, storage_key(attribute), dst, len};
    // "/devices/%s": the id has at most 255 characters, the key room for them.
    std::memcpy(scan.search_key, kDevicesPrefix, sizeof kDevicesPrefix - 1);
    std::memcpy(scan.search_key + sizeof kDevicesPrefix - 1, id, std::strlen(id) + 1);
    // Every attribute line of the device carries the search key.
    return sources.storage.scan(kAttributePieceLimit, scan.search_key, copy_attribute_value, &scan) ? 1 : 0;
}

void look_up_attribute(Attribute attribute, CallSources &sources, char *dst, int len) {
    if (sources.mac == nullptr || dst == nullptr || len <= 0) return;
    if (copy_list_member(sources.list, list_member(attribute), dst, len) != 1)
        read_stored_attribute(attribute, sources, dst, len);
}

// The exported lookups, each with the call's own sources, a cancel held off.
int read_stored_attribute_of_call(const char *mac, char *dst, int len, Attribute attribute) {
    const CancelHeld held;
    CallSources sources(mac);
    return read_stored_attribute(attribute, sources, dst, len);
}

int look_up_attribute_of_call(const char *mac, char *dst, int len, Attribute attribute) {
    const CancelHeld held;
    CallSources sources(mac);
    look_up_attribute(attribute, sources, dst, len);
    return 0;
}

}  // namespace

void look_up_device_name(CallSources &sources, char *dst, int len) {
    look_up_attribute(Attribute::name, sources, dst, len);
}

}  // namespace selvar

using namespace selvar;

extern "C" {

int get_device_vendor_from_vxStorage(const char *mac, char *dst, int len) {
    return read_stored_attribute_of_call(mac, dst, len, Attribute::vendor);
}
int get_device_model_from_vxStorage(const char *mac, char *dst, int len) {
    return read_stored_attribute_of_call(mac, dst, len, Attribute::model);
}
int get_device_type_from_vxStorage(const char *mac, char *dst, int len) {
    return read_stored_attribute_of_call(mac, dst, len, Attribute::type);
}
int get_device_name_from_vxStorage(const char *mac, char *dst, int len) {
    return read_stored_attribute_of_call(mac, dst, len, Attribute::name);
}
int get_device_os_from_vxStorage(const char *mac, char *dst, int len) {
    return read_stored_attribute_of_call(mac, dst, len, Attribute::os);
}

int get_device_vendor_from_vxcloud(const char *mac, char *dst, int len) {
    return look_up_attribute_of_call(mac, dst, len, Attribute::vendor);
}
int get_device_model_from_vxcloud(const char *mac, char *dst, int len) {
    return look_up_attribute_of_call(mac, dst, len, Attribute::model);
}
int get_device_type_from_vxcloud(const char *mac, char *dst, int len) {
    return look_up_attribute_of_call(mac, dst, len, Attribute::type);
}
int get_device_name_from_vxcloud(const char *mac, char *dst, int len) {
    return look_up_attribute_of_call(mac, dst, len, Attribute::name);
}
int get_device_os_from_vxcloud(const char *mac, char *dst, int len) {
    return look_up_attribute_of_call(mac, dst, len, Attribute::os);
}

}  // extern "C"
