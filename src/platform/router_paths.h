/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The router's fixed paths, in one place for the library, its stand-ins
 * and selvarctl (whose --root copies DIR's files to them). Plain C, so
 * that all of them can take it. */
#ifndef SELVAR_ROUTER_PATHS_H
#define SELVAR_ROUTER_PATHS_H

/* What the library reads. */
#define SELVAR_STORAGE_FILE_PATH "/opt/vorlex/etc/storage.data"
#define SELVAR_LEASE_LINK_PATH "/opt/vorlex/bin/vxleases"
#define SELVAR_DEVICE_TABLE_PATH "/tmp/devices.json"
/* The library gets the device list from the agent, and the traffic state
 * from the access control: these are where the stand-ins keep them. */
#define SELVAR_DEVICE_LIST_PATH "/opt/vorlex/etc/device_list.json"
#define SELVAR_AC_LIST_PATH "/tmp/ac_mac_list"
/* Where the stand-in agent writes what it receives. */
#define SELVAR_RECEIVED_LOG_PATH "/opt/vorlex/log/received.log"

#endif
