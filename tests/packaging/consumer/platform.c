/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The agent's and the router's functions, as a library of their own: what
 * the firmware's libraries (the agent's client library, libnvram, ...)
 * provide on a router. Fixed answers: one device in the agent's list. */
#include <selvar/outside.h>

#include <stdlib.h>
#include <string.h>

static const char list[] = "[{\"did\": \"id-1\", \"macs\": [{\"mac\": \"aa:bb:cc:dd:ee:01\"}]}]";

int vx_box_get_devices(int scope, char **devices) {
    (void)scope;
    *devices = malloc(sizeof list);
    if (*devices == NULL) return -1;
    memcpy(*devices, list, sizeof list);
    return 0;
}
int vx_box_set_device_online_status(const char *document) { return document != NULL ? 0 : -1; }
int vx_box_set_device_info(const char *document) { return document != NULL ? 0 : -1; }
int json_init(const char *path) { return path != NULL ? 0 : -1; }
int json_get_device_value(int device, const char *key, char *buf, int size) {
    (void)device, (void)key, (void)buf, (void)size;
    return -1;
}
int json_exit(void) { return 0; }
int load_ac_mac_list(void) { return 0; }
int get_mac_status(const char *mac) { return mac != NULL; }
