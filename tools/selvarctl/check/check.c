/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl check: the storage file, the device list on the library's own
 * pass, what the two together do to each device, and the lease link. */
#define _POSIX_C_SOURCE 200809L
#include "check.h"

#include "devices.h"
#include "exits.h"
#include "lease.h"
#include "list.h"
#include "memory.h"
#include "render.h"
#include "storage.h"

#include <stdio.h>
#include <string.h>

/* Each device the list lists, checked against the storage file. */
static void listed_device(void *storage, const cJSON *record, struct place where, const char *mac,
                          struct findings *findings) {
    check_listed_device(record, where, mac, storage, findings);
}

void check_files(struct findings *findings) {
    struct list_view list;
    struct storage_view storage;
    check_storage_file(&storage, findings);
    const struct device_watcher devices = {listed_device, &storage};
    check_device_list(&list, &devices, findings);
    check_storage_ids(&storage, &list, findings);
    check_stored_devices(&list, &storage, findings);
    check_lease_link(findings);
    free_device_list(&list);
    free_storage_file(&storage);
}

int check_router(struct output *out, const struct check_options *options) {
    struct findings findings;
    memset(&findings, 0, sizeof findings);
    findings.options = *options;
    watch_memory();
    check_files(&findings);
    unwatch_memory();
    const int status = findings.out_of_memory       ? EXIT_INCOMPLETE
                       : findings_matter(&findings) ? EXIT_PROBLEMS
                                                    : EXIT_FOUND;
    if (findings.out_of_memory) fputs("selvarctl: check: out of memory: the check could not finish\n", stderr);
    print_findings(out, &findings);
    return status;
}
