/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* What the device list and the storage file together do to each device. */
#ifndef SELVARCTL_CHECK_DEVICES_H
#define SELVARCTL_CHECK_DEVICES_H

#include "findings.h"
#include "list.h"
#include "storage.h"

#include <cjson/cJSON.h>

/* The device whose MAC text `mac` record `record` (at `where`) answers for. */
void check_listed_device(const cJSON *record, struct place where, const char *mac, const struct storage_view *storage,
                         struct findings *findings);

/* Each MAC the storage file gives an id that no record answers for. */
void check_stored_devices(const struct list_view *list, const struct storage_view *storage, struct findings *findings);

#endif
