/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Where the file-backed stand-ins keep what they answer from. */
#ifndef STANDIN_PATHS_H
#define STANDIN_PATHS_H

#include "platform/router_paths.h"

/* The agent's device list, as vx_box_get_devices hands it out. */
#define STANDIN_DEVICE_LIST SELVAR_DEVICE_LIST_PATH
/* Every document the agent receives is appended here. */
#define STANDIN_RECEIVED_LOG SELVAR_RECEIVED_LOG_PATH
/* The router's device table: a JSON array, device N is element N. */
#define STANDIN_DEVICE_TABLE SELVAR_DEVICE_TABLE_PATH
/* The router's access control: lines "MAC allowed" or "MAC blocked". */
#define STANDIN_AC_LIST SELVAR_AC_LIST_PATH

#endif
