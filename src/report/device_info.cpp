// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The device-info report: the device's agent id, the name to show and
// whether its traffic is blocked, sent to the service portal via the agent.
#include "common/cancel_held.h"
#include "common/handles.h"
#include "common/text.h"
#include "json_document.h"
#include "lookup/lookups.h"
#include "platform/agent.h"
#include "rules/limits.h"
#include "rules/report_rules.h"
#include "selvar.h"
#include "selvar/outside.h"

namespace selvar {
namespace {

// The access control is asked only for -1; its list is loaded then in any
// case, but a null MAC is never asked about (the list does not say).
int traffic_blocked(const char *mac, int allowed) {
    int status = -1;
    if (allowed == -1) {
        load_ac_mac_list();
        if (mac != nullptr) status = get_mac_status(mac);
    }
    return selvar_traffic_blocked(allowed, status);
}

}  // namespace
}  // namespace selvar

using namespace selvar;

extern "C" int update_device_info_to_selvar_portal(const char *mac, const char *name, int allowed) {
    const CancelHeld held;
    // The id and the name come from one version of the agent's list and
    // one of the storage file.
    CallSources sources(mac);
    char id[SELVAR_REPORT_ID_SIZE] = {};
    if (mac != nullptr) look_up_device_id(sources, id, sizeof id);
    const JsonTree document(cJSON_CreateObject());
    if (!document) return -1;
    char shown_name[SELVAR_REPORT_NAME_SIZE] = {};
    if (name != nullptr) copy_bounded(shown_name, sizeof shown_name, name);
    else look_up_device_name(sources, shown_name, sizeof shown_name);
    const int blocked = traffic_blocked(mac, allowed);
    if (selvar_is_placeholder_name(shown_name)) shown_name[0] = '\0';
    if (!add_string(document.get(), "device_id", id) || !add_string(document.get(), "name", shown_name) ||
        !add_number(document.get(), "traffic_blocked", blocked))
        return -1;
    return send_document(document.get(), "vx_box_set_device_info", vx_box_set_device_info);
}
