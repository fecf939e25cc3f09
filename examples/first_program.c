/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The library in a program of its own: it defines the eight functions the
 * host process provides (here the agent knows one device and the router
 * has no table), looks a device's name up and reports it to the portal.
 *   cc first_program.c $(pkg-config --cflags --libs selvar) -o first_program */
#include <selvar.h>
#include <selvar/outside.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char list[] =
    "[{\"did\":\"id-1\",\"display_name\":\"Laptop\",\"macs\":[{\"mac\":\"aa:bb:cc:dd:ee:01\"}]}]";

int vx_box_get_devices(int scope, char **devices) {
    (void)scope;
    *devices = malloc(sizeof list); /* the library frees it */
    if (*devices == NULL) return -1;
    memcpy(*devices, list, sizeof list);
    return 0;
}
int vx_box_set_device_online_status(const char *document) { return document != NULL ? 0 : -1; }
int vx_box_set_device_info(const char *document) { return document != NULL ? 0 : -1; }
int json_init(const char *path) {
    (void)path;
    return 0;
}
int json_get_device_value(int device, const char *key, char *buf, int size) {
    (void)device, (void)key, (void)buf, (void)size;
    return -1;
}
int json_exit(void) { return 0; }
int load_ac_mac_list(void) { return 0; }
int get_mac_status(const char *mac) {
    (void)mac;
    return 1;
}

int main(void) {
    char name[64];
    get_device_name_from_vxcloud("aa:bb:cc:dd:ee:01", name, sizeof name);
    printf("the agent calls it \"%s\"\n", name);
    /* Prints the document it hands to the agent: id, name, traffic allowed. */
    return update_device_info_to_selvar_portal("aa:bb:cc:dd:ee:01", NULL, 1) == 0 ? 0 : 1;
}
