/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The library's fixed paths inside a folder of the program's own: with a
 * root set, every path under /opt or /tmp that the process hands to a
 * file call through the dynamic linker (the library's calls, the
 * stand-ins', the program's own, the C++ library's) is taken as that
 * folder's. The program's own definitions of those calls come before the C
 * library's; without a root the calls go through unchanged. The test
 * programs hand it the root from their environment (isolated.sh --seam),
 * selvarctl the copy it makes for --root where namespaces are refused. The calls are
 * glibc's names: elsewhere there are none, and seam_has_calls() says so. */
#ifndef SELVAR_PATH_SEAM_H
#define SELVAR_PATH_SEAM_H

#include <limits.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Handed by the program: the folder that stands for "/", or null to stop
 * using the seam, and the folders under /opt or /tmp that stay at their
 * own paths (colon-separated; null for none). Both texts must last while
 * they are in use. */
void seam_map(const char *root, const char *kept);

/* The folder that stands for "/", or null when the seam is not in use. */
const char *seam_root(void);

/* Whether this build defines the file calls: without them a root changes
 * nothing the library does. */
int seam_has_calls(void);

/* `path` as the file calls see it: under the folder when the seam is in
 * use and the path lies under /opt or /tmp but in none of the folders kept
 * at their own paths (written into `buffer`, of PATH_MAX
 * bytes), else `path` itself. For what no call carries: nftw's
 * own walk, inotify, mkstemp's template, raw system calls. */
const char *seam_path(const char *path, char *buffer);

#ifdef __cplusplus
}
#endif

#endif
