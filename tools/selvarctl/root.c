/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _GNU_SOURCE
#include "root.h"

#include "../seam/path_seam.h"

#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

/* Everything the library and the stand-ins read; the stand-in agent also
 * appends what it receives to opt/vorlex/log/, which lives in the tmpfs. */
static const char *const router_files[] = {ROOT_DEVICE_LIST,  ROOT_STORAGE_FILE, ROOT_LEASE_LINK,
                                           ROOT_DEVICE_TABLE, ROOT_AC_LIST,      NULL};

/* Where namespaces are refused: the private copy of DIR that the file
 * calls take for "/" (../seam/path_seam.h), removed at exit. */
static char private_copy[PATH_MAX];

/* Why DIR's router files that could not be read were not copied: what
 * the router's own readers would meet there. */
static int copy_errors[sizeof router_files / sizeof router_files[0]];

int root_read_error(const char *name) {
    for (int i = 0; router_files[i] != NULL; ++i) {
        if (strcmp(router_files[i], name) == 0) return copy_errors[i];
    }
    return 0;
}

static int root_error(const char *dir, const char *what, const char *detail) {
    fprintf(stderr, "selvarctl: --root %s: %s%s%s\n", dir, what, detail ? ": " : "", detail ? detail : "");
    return -1;
}

static int write_text(const char *path, const char *text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const ssize_t length = (ssize_t)strlen(text);
    const int ok = write(fd, text, (size_t)length) == length;
    close(fd);
    return ok ? 0 : -1;
}

/* As root, a mount namespace is enough; otherwise a user namespace in which
 * the caller is root makes one possible. */
static int unshare_mounts(void) {
    if (geteuid() == 0) return unshare(CLONE_NEWNS);
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return -1;
    char map[64];
    if (write_text("/proc/self/setgroups", "deny") != 0) return -1;
    snprintf(map, sizeof map, "0 %u 1", (unsigned)uid);
    if (write_text("/proc/self/uid_map", map) != 0) return -1;
    snprintf(map, sizeof map, "0 %u 1", (unsigned)gid);
    return write_text("/proc/self/gid_map", map);
}

/* The directories above `path`, made where missing. */
static void make_parents(const char *path) {
    char parent[PATH_MAX];
    snprintf(parent, sizeof parent, "%s", path);
    for (char *slash = strchr(parent + 1, '/'); slash != NULL; slash = strchr(slash + 1, '/')) {
        *slash = '\0';
        mkdir(parent, 0755);
        *slash = '/';
    }
}

static int copy_regular(int from, const char *to) {
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) return -1;
    char block[8192];
    ssize_t got;
    int status = 0;
    while ((got = read(from, block, sizeof block)) != 0) {
        if (got < 0) {
            if (errno == EINTR) continue;
            status = -1;
            break;
        }
        if (write(out, block, (size_t)got) != got) {
            status = -1;
            break;
        }
    }
    close(out);
    return status;
}

/* Links followed before the resolution gives up, as the kernel's 40. */
#define LINKS_FOLLOWED 40

/* `name` resolved in DIR as the router resolves it on its own root: each
 * link followed, an absolute target taken from DIR, ".." never above it.
 * The path relative to DIR goes to `resolved`; what does not exist stays as
 * named. -1 with errno for a loop or a path too long. */
static int resolve_in_root(int dir_fd, const char *name, char *resolved, size_t size) {
    char pending[PATH_MAX], current[PATH_MAX] = "";
    if (snprintf(pending, sizeof pending, "%s", name) >= (int)sizeof pending) return errno = ENAMETOOLONG, -1;
    int links = 0;
    char *rest = pending;
    while (*rest != '\0') {
        char *component = rest + strspn(rest, "/");
        const size_t length = strcspn(component, "/");
        rest = component + length + (component[length] == '/');
        if (length == 0 || (length == 1 && component[0] == '.')) continue;
        if (length == 2 && strncmp(component, "..", 2) == 0) {
            char *slash = strrchr(current, '/');
            if (slash != NULL) *slash = '\0';
            else current[0] = '\0';
            continue;
        }
        char candidate[PATH_MAX];
        if (snprintf(candidate, sizeof candidate, "%s%s%.*s", current, current[0] ? "/" : "", (int)length, component) >=
            (int)sizeof candidate)
            return errno = ENAMETOOLONG, -1;
        struct stat status;
        if (fstatat(dir_fd, candidate, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode)) {
            if (++links > LINKS_FOLLOWED) return errno = ELOOP, -1;
            char target[PATH_MAX];
            const ssize_t got = readlinkat(dir_fd, candidate, target, sizeof target - 1);
            if (got < 0) return -1;
            target[got] = '\0';
            if (target[0] == '/') current[0] = '\0';
            char next[PATH_MAX];
            if (snprintf(next, sizeof next, "%s/%s", target, rest) >= (int)sizeof next) return errno = ENAMETOOLONG, -1;
            memcpy(pending, next, strlen(next) + 1);
            rest = pending;
            continue;
        }
        memcpy(current, candidate, strlen(candidate) + 1);
    }
    if (snprintf(resolved, size, "%s", current[0] ? current : ".") >= (int)size) return errno = ENAMETOOLONG, -1;
    return 0;
}

/* DIR's file `name` at "<into>/name" as the router's readers meet it: the
 * lease link stays a link (its text is what the source-of-truth check
 * reads); every other link is followed inside DIR. A FIFO or a device
 * stays what it is, a FIFO in the copy, which the readers refuse as the
 * router's do; a file that can't be read is left out and its error kept
 * (root_read_error). */
static int copy_router_file(int dir_fd, const char *dir, const char *name, const char *into, int *read_error) {
    char source[PATH_MAX];
    const int is_link_read_as_link = strcmp(name, ROOT_LEASE_LINK) == 0;
    if (is_link_read_as_link) snprintf(source, sizeof source, "%s", name);
    else if (resolve_in_root(dir_fd, name, source, sizeof source) != 0) {
        *read_error = errno;
        return 0;
    }
    struct stat status;
    if (fstatat(dir_fd, source, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) *read_error = errno;
        return 0; /* not in the copy */
    }
    char to[PATH_MAX];
    if (snprintf(to, sizeof to, "%s/%s", into, name) >= (int)sizeof to) return root_error(dir, name, "path too long");
    make_parents(to);
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        const ssize_t length = readlinkat(dir_fd, source, target, sizeof target - 1);
        if (length < 0) return root_error(dir, name, strerror(errno));
        target[length] = '\0';
        if (symlink(target, to) != 0) return root_error(dir, name, strerror(errno));
        return 0;
    }
    if (S_ISDIR(status.st_mode)) return mkdir(to, 0755) == 0 ? 0 : root_error(dir, name, strerror(errno));
    if (!S_ISREG(status.st_mode)) return mkfifo(to, 0644) == 0 ? 0 : root_error(dir, name, strerror(errno));
    const int from = openat(dir_fd, source, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (from < 0) {
        *read_error = errno;
        return 0;
    }
    if (copy_regular(from, to) != 0) {
        const int error = errno;
        close(from);
        return root_error(dir, name, strerror(error));
    }
    close(from);
    return 0;
}

/* Every router file of DIR under `into`, and the agent's log folder. */
static int copy_router_files(int dir_fd, const char *dir, const char *into) {
    int status = 0;
    for (int i = 0; router_files[i] != NULL && status == 0; ++i)
        status = copy_router_file(dir_fd, dir, router_files[i], into, &copy_errors[i]);
    char log[PATH_MAX];
    if (snprintf(log, sizeof log, "%s" SELVAR_RECEIVED_LOG_PATH, into) >= (int)sizeof log)
        return root_error(dir, "path too long", into);
    make_parents(log);
    return status;
}

static int remove_entry(const char *path, const struct stat *status, int type, struct FTW *walk) {
    (void)status, (void)type, (void)walk;
    remove(path);
    return 0;
}

static void remove_private_copy(void) {
    char copy[PATH_MAX];
    snprintf(copy, sizeof copy, "%s", private_copy);
    private_copy[0] = '\0';
    seam_map(NULL, NULL);
    nftw(copy, remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

/* The namespace refused: DIR copied into a private folder, which the file
 * calls take for "/" from now on. Only where this build has those calls. */
static int map_into_private_copy(int dir_fd, const char *dir, int error) {
    if (!seam_has_calls())
        return root_error(dir,
                          "this system refuses the private mount namespace --root needs (without it, selvarctl "
                          "maps the paths itself only with glibc)",
                          strerror(error));
    const char *tmp = getenv("TMPDIR");
    char copy[PATH_MAX];
    if (snprintf(copy, sizeof copy, "%s/selvarctl-root.XXXXXX", tmp != NULL && tmp[0] == '/' ? tmp : "/tmp") >=
            (int)sizeof copy ||
        mkdtemp(copy) == NULL)
        return root_error(dir, "cannot make a private copy", strerror(errno));
    snprintf(private_copy, sizeof private_copy, "%s", copy);
    seam_map(private_copy, NULL);
    atexit(remove_private_copy);
    const int status = copy_router_files(dir_fd, dir, copy);
    if (status != 0) remove_private_copy();
    return status;
}

int enter_root(const char *dir, const char *const *needed) {
    /* Opened before any mount: DIR may well lie under /tmp or /opt. */
    const int dir_fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return root_error(dir, "cannot open the directory", strerror(errno));
    int missing = 0;
    for (const char *const *name = needed; *name != NULL; ++name) {
        struct stat status;
        if (fstatat(dir_fd, *name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            root_error(dir, "missing", *name);
            missing = 1;
        }
    }
    if (missing) {
        close(dir_fd);
        fprintf(stderr, "selvarctl: copy these files from the router (see 'selvarctl --help')\n");
        return -1;
    }
    /* The namespace first; a system that refuses it (a container's
     * seccomp profile), or its mounts, gets the private copy. */
    int status;
    if (unshare_mounts() != 0 || mount("none", "/", "none", MS_REC | MS_PRIVATE, NULL) != 0 ||
        mount("selvarctl-opt", "/opt", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0 ||
        mount("selvarctl-tmp", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0)
        status = map_into_private_copy(dir_fd, dir, errno);
    else status = copy_router_files(dir_fd, dir, "");
    close(dir_fd);
    return status;
}
