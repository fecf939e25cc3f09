/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The lease link, through the library's own source-of-truth check. */
#define _POSIX_C_SOURCE 200809L
#include "lease.h"

#include "output.h"

#include "platform/router_paths.h"
#include "selvar.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Asks the library for its verdict on the link first and adds nothing when that is 1. Otherwise it
   inspects the path itself, only to word the one finding it adds: the message explains the verdict
   and never decides it. */
static const char lease_link[] = SELVAR_LEASE_LINK_PATH;

/* ---- the lease link --------------------------------------------------------- */

void check_lease_link(struct findings *findings) {
    struct output quiet = {0, 0, 1, NULL, -1};
    library_begin(&quiet);
    const int answer = selvar_source_of_truth_is_orvanta(lease_link);
    library_end(&quiet);
    if (answer == 1) return;
    struct place where = PLACE_NOWHERE;
    where.path = lease_link;
    struct stat status;
    char target[256] = "";
    char *message;
    /* lstat looks at the link itself, so a link whose target is gone is still read below and not
       reported as missing. */
    if (lstat(lease_link, &status) != 0) {
        message = errno == ENOENT ? text_printf("the lease link is missing")
                                  : text_printf("the lease link cannot be read: %s", strerror(errno));
    } else if (!S_ISLNK(status.st_mode)) {
        message = text_printf("it is not a link but a %s", S_ISDIR(status.st_mode) ? "directory" : "file");
    } else {
        /* readlink writes no terminator: one of the 256 bytes is held back for it, and a failure
           leaves target empty. */
        const ssize_t length = readlink(lease_link, target, sizeof target - 1);
        if (length > 0) target[length] = '\0';
        message = text_printf("the link points to \"%s\", not \"vxleases-ov\"", target);
    }
    add_finding(findings, "lease-link", "lease link", where, message,
                text_printf("the router is not the agent's source of device state: online reports are never sent"));
}
