/* Where namespaces are refused (a container's seccomp profile), the test
 * programs see the library's fixed paths inside a folder of their own:
 * with SELVAR_TEST_ROOT set, every path under /opt or /tmp that the
 * process hands to a file call through the dynamic linker (the library's
 * calls, the tests', the C++ library's) is taken as that folder's. The
 * program's own definitions of those calls come before the C library's.
 * Without SELVAR_TEST_ROOT the calls go through unchanged. */
#ifndef SELVAR_PATH_SEAM_H
#define SELVAR_PATH_SEAM_H

#include <limits.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The folder that stands for "/", or null when the seam is not in use. */
const char *seam_root(void);

/* `path` as the file calls see it: under the folder when the seam is in
 * use and the path lies under /opt or /tmp but in none of the folders kept
 * at their own paths (SELVAR_TEST_KEEP, as isolated.sh --keep keeps them)
 * (written into `buffer`, of PATH_MAX bytes), else `path` itself. For what no call carries: nftw's
 * own walk, inotify, mkstemp's template, raw system calls. */
const char *seam_path(const char *path, char *buffer);

#ifdef __cplusplus
}
#endif

#endif
