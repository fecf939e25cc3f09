// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// In-process stand-ins for the agent's client library, the router's
// device-table reader and its access control. They answer from what a test
// sets and record every call, in order, so tests can check the calls the
// library makes and the documents it sends. Safe to use from many threads.
#pragma once

#include <string>
#include <vector>

namespace recording {

// Forgets every answer and every recorded call.
void reset();

// vx_box_get_devices answers `status` and hands out a heap copy of `text`
// (none when null), on failure too when `text` is set.
void set_device_list(int status, const char *text);

// An agent that changes its list under the caller: vx_box_get_devices
// answers 0 and hands out `versions` in turn, one a fetch, round and round.
void set_device_list_versions(const std::vector<std::string> &versions);

// json_get_device_value answers `value` for (device, key); keys not set
// leave the buffer untouched.
void set_device_value(int device, const std::string &key, const std::string &value);

// get_mac_status answers `status` for `mac`; unknown MACs get `fallback`.
void set_mac_status(const std::string &mac, int status);
void set_mac_status_fallback(int status);

// Every call, in order, as "function(arguments)".
std::vector<std::string> calls();
// The documents received, in order.
std::vector<std::string> online_documents();
std::vector<std::string> info_documents();

}  // namespace recording
