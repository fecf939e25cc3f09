/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* --root DIR: the library and the stand-ins see DIR's copy of a router's
 * files at the router's fixed paths, in a private mount namespace that
 * selvarctl makes for itself or, where the system refuses namespaces, in a
 * private copy that selvarctl's own file calls map those paths into
 * (glibc only). DIR is only read. */
#ifndef SELVARCTL_ROOT_H
#define SELVARCTL_ROOT_H

#include "platform/router_paths.h"

/* The router's files, relative to DIR as to "/". */
#define ROOT_DEVICE_LIST (SELVAR_DEVICE_LIST_PATH + 1)
#define ROOT_STORAGE_FILE (SELVAR_STORAGE_FILE_PATH + 1)
#define ROOT_LEASE_LINK (SELVAR_LEASE_LINK_PATH + 1)
#define ROOT_DEVICE_TABLE (SELVAR_DEVICE_TABLE_PATH + 1)
#define ROOT_AC_LIST (SELVAR_AC_LIST_PATH + 1)

/* Checks that DIR has every file of `needed` (null-terminated), then
 * enters a new mount namespace (and a user namespace when not root) with
 * fresh tmpfs mounts over /opt and /tmp holding copies of DIR's router
 * files, or maps /opt and /tmp into a private copy of them, removed at
 * exit. 0 when done; otherwise says why on standard error and returns
 * nonzero. */
int enter_root(const char *dir, const char *const *needed);

/* Why DIR's router file `name` (one of ROOT_*) could not be read into the
 * copy, as errno; 0 when it was, or when it is not in DIR. */
int root_read_error(const char *name);

#endif
