/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The file calls, each mapping its path through seam_path() before the C
 * library's own call (found with RTLD_NEXT). Weak, so that a program's own
 * definition (the platform-fault tests' readlink) comes first; that one
 * maps its path itself.
 *
 * Built with the calls where SELVAR_PATH_SEAM_CALLS is defined and the C
 * library is glibc, whose symbol names this file knows. */
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS
#undef _FORTIFY_SOURCE
#define _GNU_SOURCE
#include "path_seam.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(SELVAR_PATH_SEAM_CALLS) && defined(__GLIBC__)
#define SEAM_CALLS 1
#endif

int seam_has_calls(void) {
#ifdef SEAM_CALLS
    return 1;
#else
    return 0;
#endif
}

/* What the program handed: set before its file calls, read by them. */
static const char *mapped_root;
static const char *kept_folders;

void seam_map(const char *root, const char *kept) {
    mapped_root = root;
    kept_folders = kept;
}

const char *seam_root(void) { return mapped_root; }

static int is_under(const char *path, const char *top) {
    const size_t length = strlen(top);
    return strncmp(path, top, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

/* Whether `path` lies in one of the folders that stay at their own paths
 * (a build or source tree under /tmp), as the namespace keeps them. */
static int is_kept(const char *path) {
    const char *keep = kept_folders;
    char dir[PATH_MAX];
    while (keep != NULL && *keep != '\0') {
        const char *end = strchr(keep, ':');
        const size_t length = end != NULL ? (size_t)(end - keep) : strlen(keep);
        if (length > 0 && length < sizeof dir) {
            memcpy(dir, keep, length);
            dir[length] = '\0';
            if (is_under(path, dir)) return 1;
        }
        keep = end != NULL ? end + 1 : NULL;
    }
    return 0;
}

const char *seam_path(const char *path, char *buffer) {
    const char *root = seam_has_calls() ? mapped_root : NULL;
    if (root == NULL || root[0] != '/' || path == NULL || is_under(path, root) || is_kept(path)) return path;
    if (!is_under(path, "/opt") && !is_under(path, "/tmp")) return path;
    if (snprintf(buffer, PATH_MAX, "%s%s", root, path) >= PATH_MAX) return "/nonexistent/seam-path-too-long";
    return buffer;
}

#ifdef SEAM_CALLS

/* The macros below take function names, which can't be parenthesised;
 * the analyzer loses va_start in TAKE_MODE's expansion (clang 14).
 * NOLINTBEGIN(bugprone-macro-parentheses,clang-analyzer-valist.Uninitialized) */
/* The C library's definition of `name`, looked up once. */
#define REAL(name)                 \
    static __typeof__(&name) real; \
    if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, #name)

/* A call whose first argument is a path. */
#define SEAM_1(type, name, params, call_args) \
    __attribute__((weak)) type name params {  \
        char mapped[PATH_MAX];                \
        REAL(name);                           \
        return real call_args;                \
    }
#define P(path) seam_path(path, mapped)

SEAM_1(FILE *, fopen, (const char *path, const char *mode), (P(path), mode))
SEAM_1(FILE *, fopen64, (const char *path, const char *mode), (P(path), mode))
SEAM_1(DIR *, opendir, (const char *path), (P(path)))
SEAM_1(int, stat, (const char *path, struct stat *status), (P(path), status))
SEAM_1(int, lstat, (const char *path, struct stat *status), (P(path), status))
SEAM_1(int, stat64, (const char *path, struct stat64 *status), (P(path), status))
SEAM_1(int, lstat64, (const char *path, struct stat64 *status), (P(path), status))
SEAM_1(ssize_t, readlink, (const char *path, char *buffer, size_t size), (P(path), buffer, size))
SEAM_1(int, mkdir, (const char *path, mode_t mode), (P(path), mode))
SEAM_1(int, mkfifo, (const char *path, mode_t mode), (P(path), mode))
SEAM_1(int, chmod, (const char *path, mode_t mode), (P(path), mode))
SEAM_1(int, rmdir, (const char *path), (P(path)))
SEAM_1(int, unlink, (const char *path), (P(path)))
SEAM_1(int, remove, (const char *path), (P(path)))
SEAM_1(int, chdir, (const char *path), (P(path)))
SEAM_1(int, access, (const char *path, int mode), (P(path), mode))
SEAM_1(int, truncate, (const char *path, off_t size), (P(path), size))
SEAM_1(int, truncate64, (const char *path, off64_t size), (P(path), size))
SEAM_1(int, __open_2, (const char *path, int flags), (P(path), flags))
SEAM_1(int, __open64_2, (const char *path, int flags), (P(path), flags))

/* A link's target is its text: only where the link goes is mapped. */
__attribute__((weak)) int symlink(const char *target, const char *path) {
    char mapped[PATH_MAX];
    REAL(symlink);
    return real(target, P(path));
}

__attribute__((weak)) int rename(const char *from, const char *to) {
    char mapped_from[PATH_MAX], mapped[PATH_MAX];
    REAL(rename);
    return real(seam_path(from, mapped_from), P(to));
}

/* 32-bit glibc with 64-bit times names these calls so; the headers do not
 * declare them. */
#define SEAM_TIME64(name)                                            \
    __attribute__((weak)) int name(const char *path, void *status) { \
        char mapped[PATH_MAX];                                       \
        static int (*real)(const char *, void *);                    \
        if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, #name); \
        return real(P(path), status);                                \
    }
SEAM_TIME64(__stat64_time64)
SEAM_TIME64(__lstat64_time64)

/* open's mode is there only when the flags create a file. */
#define TAKE_MODE(flags, mode)                                                                                      \
    mode_t mode = 0;                                                                                                \
    do {                                                                                                            \
        va_list arguments;                                                                                          \
        va_start(arguments, flags);                                                                                 \
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = (mode_t)va_arg(arguments, unsigned); \
        va_end(arguments);                                                                                          \
    } while (0)

#define SEAM_OPENAT(name)                                                             \
    __attribute__((weak)) int name(int directory, const char *path, int flags, ...) { \
        char mapped[PATH_MAX];                                                        \
        TAKE_MODE(flags, mode);                                                       \
        REAL(name);                                                                   \
        return real(directory, P(path), flags, mode);                                 \
    }
SEAM_OPENAT(openat)
SEAM_OPENAT(openat64)

/* open is openat from the current directory, through the seam's openat. */
#define SEAM_OPEN(name, at_name)                                       \
    __attribute__((weak)) int name(const char *path, int flags, ...) { \
        TAKE_MODE(flags, mode);                                        \
        return at_name(AT_FDCWD, path, flags, mode);                   \
    }
SEAM_OPEN(open, openat)
SEAM_OPEN(open64, openat64)

/* NOLINTEND(bugprone-macro-parentheses,clang-analyzer-valist.Uninitialized) */
#endif
