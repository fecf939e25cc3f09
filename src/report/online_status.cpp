// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The online-status report: the device's name, MAC and IP from the router's
// device table, sent to the agent while the router is its source of truth.
#include "common/cancel_held.h"
#include "common/handles.h"
#include "common/text.h"
#include "json_document.h"
#include "platform/agent.h"
#include "platform/device_table.h"
#include "rules/report_rules.h"
#include "selvar.h"

#include <cstdio>

namespace selvar {
namespace {

struct DeviceEntry {
    char name[64];
    char mac[32];
    char ip[16];
    char interface[16];
};

template <int Size>
void read_value(int device, const char *key, char (&buffer)[Size]) {
    json_get_device_value(device, key, buffer, Size);
    buffer[Size - 1] = '\0';  // whatever the reader did, the text ends here
}

// A key missing from the table leaves its text empty.
void read_device_entry(int device, DeviceEntry &entry) {
    entry = DeviceEntry{};
    json_init(kDeviceTable);
    read_value(device, "name", entry.name);
    read_value(device, "mac", entry.mac);
    read_value(device, "ip", entry.ip);
    read_value(device, "connInterface", entry.interface);
    json_exit();
}

bool fill_document(cJSON *document, const DeviceEntry &entry, bool online) {
    if (!add_string(document, "mac", entry.mac) || !add_string(document, "interface", "br0")) return false;
    if (online) {
        const char *hostname = selvar_is_placeholder_name(entry.name) ? "" : entry.name;
        if (!add_string(document, "ip", entry.ip) || !add_string(document, "hostname", hostname)) return false;
    }
    return add_bool(document, "is_online", online);
}

}  // namespace
}  // namespace selvar

using namespace selvar;

extern "C" int selvar_set_online_status(int device, int online) {
    const CancelHeld held;
    if (selvar_source_of_truth_is_orvanta(kLeaseLink) != 1) return 0;
    const JsonTree document(cJSON_CreateObject());
    if (!document) return -1;
    DeviceEntry entry;
    read_device_entry(device, entry);
    std::printf("%s %d hostname: %s, mac: %s, ip: %s, connInterface: %s\n", __func__, __LINE__, entry.name, entry.mac,
                entry.ip, entry.interface);
    lowercase_ascii(entry.mac, sizeof entry.mac);
    if (!fill_document(document.get(), entry, online == 1)) return -1;
    return send_document(document.get(), "vx_box_set_device_online_status", vx_box_set_device_online_status);
}
