/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Where the file-backed stand-ins keep what they answer from. */
#ifndef STANDIN_PATHS_H
#define STANDIN_PATHS_H

/* The agent's device list, as vx_box_get_devices hands it out. */
#define STANDIN_DEVICE_LIST "/opt/vorlex/etc/device_list.json"
/* Every document the agent receives is appended here. */
#define STANDIN_RECEIVED_LOG "/opt/vorlex/log/received.log"
/* The router's device table: a JSON array, device N is element N. */
#define STANDIN_DEVICE_TABLE "/tmp/devices.json"
/* The router's access control: lines "MAC allowed" or "MAC blocked". */
#define STANDIN_AC_LIST "/tmp/ac_mac_list"

#endif
