/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* File-backed stand-in for the security agent's client library: the device
 * list comes from a file of the agent's installation, and every document
 * the agent receives is shown on standard error and appended to a log. */
#include "paths.h"
#include "selvar/outside.h"
#include "read_file.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define WHO "agent stand-in"

int vx_box_get_devices(int scope, char **devices) {
    (void)scope;
    if (devices == NULL) return -1;
    /* Handed out as the file holds it, valid or not, as an agent with a
     * damaged list would: what the library and selvarctl check make of
     * it is theirs to say. */
    char *text = standin_read_file(WHO, STANDIN_DEVICE_LIST);
    if (text == NULL) return -1;
    *devices = text;
    return 0;
}

static int receive(const char *function, const char *document) {
    if (document == NULL) return -1;
    fprintf(stderr, WHO ": %s received:\n%s\n", function, document);
    FILE *log = fopen(STANDIN_RECEIVED_LOG, "a");
    if (log == NULL) {
        fprintf(stderr, WHO ": cannot append to %s: %s\n", STANDIN_RECEIVED_LOG, strerror(errno));
        return 0;
    }
    fprintf(log, "== %s\n%s\n", function, document);
    fclose(log);
    return 0;
}

int vx_box_set_device_online_status(const char *document) {
    return receive("vx_box_set_device_online_status", document);
}

int vx_box_set_device_info(const char *document) { return receive("vx_box_set_device_info", document); }
