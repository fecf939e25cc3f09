/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* File-backed stand-in for the router's access control: /tmp/ac_mac_list
 * holds lines "MAC allowed" or "MAC blocked"; blank lines and lines
 * beginning with '#' are skipped. */
#include "paths.h"
#include "selvar/outside.h"
#include "read_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#define WHO "access-control stand-in"

static _Thread_local char *loaded_list;

int load_ac_mac_list(void) {
    free(loaded_list);
    loaded_list = standin_read_file(WHO, STANDIN_AC_LIST);
    return loaded_list != NULL ? 0 : -1;
}

/* 1 allowed, 0 blocked, -1 when the list does not name the device. */
int get_mac_status(const char *mac) {
    if (loaded_list == NULL || mac == NULL) return -1;
    int status = -1;
    int line_number = 0;
    for (const char *line = loaded_list; *line != '\0' && status < 0;) {
        const char *end = strchr(line, '\n');
        const size_t length = end != NULL ? (size_t)(end - line) : strlen(line);
        char entry[128], listed[64], state[32], extra[2];
        ++line_number;
        if (length < sizeof entry) {
            memcpy(entry, line, length);
            entry[length] = '\0';
            const int fields = sscanf(entry, "%63s %31s %1s", listed, state, extra);
            if (fields <= 0 || listed[0] == '#') {
                /* blank or comment */
            } else if (fields != 2 || (strcmp(state, "allowed") != 0 && strcmp(state, "blocked") != 0)) {
                fprintf(stderr, WHO ": %s line %d is not \"MAC allowed|blocked\"; skipped\n", STANDIN_AC_LIST,
                        line_number);
            } else if (strcasecmp(listed, mac) == 0) {
                status = strcmp(state, "allowed") == 0 ? 1 : 0;
            }
        } else {
            fprintf(stderr, WHO ": %s line %d is too long; skipped\n", STANDIN_AC_LIST, line_number);
        }
        line = end != NULL ? end + 1 : line + length;
    }
    return status;
}
