/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _GNU_SOURCE
#include "platform_faults.h"

#include "path_seam.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

// One test at a time arms these; the library's calls are single-threaded.
static struct {
    int armed;
    dev_t device;
    ino_t inode;
    off_t offset;
    int error;
    int once;
    int failures;
} read_fault;

static struct {
    int armed;
    char path[256];
    char target[256];
} link_swap;

void faults_fail_reads(const char *path, long long offset, int error, int once) {
    struct stat status;
    if (stat(path, &status) != 0) {
        perror(path);
        return;
    }
    // A descriptor carries no path, so the file is remembered by identity; a link to it or a
    // second open then matches too.
    read_fault.device = status.st_dev;
    read_fault.inode = status.st_ino;
    read_fault.offset = (off_t)offset;
    read_fault.error = error;
    read_fault.once = once;
    read_fault.failures = 0;
    // Armed last: a path that can't be examined returns above and leaves the earlier state as it
    // was.
    read_fault.armed = 1;
}

int faults_read_failures(void) { return read_fault.failures; }

void faults_replace_link_when_read(const char *path, const char *target) {
    snprintf(link_swap.path, sizeof link_swap.path, "%s", path);
    snprintf(link_swap.target, sizeof link_swap.target, "%s", target);
    link_swap.armed = 1;
}

void faults_clear(void) {
    read_fault.armed = 0;
    link_swap.armed = 0;
}

static int is_faulted_file(int fd) {
    struct stat status;
    return fstat(fd, &status) == 0 && status.st_dev == read_fault.device && status.st_ino == read_fault.inode;
}

ssize_t read(int fd, void *buffer, size_t count) {
    if (read_fault.armed && is_faulted_file(fd)) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= read_fault.offset) {
            ++read_fault.failures;
            if (read_fault.once) read_fault.armed = 0;
            errno = read_fault.error;
            return -1;
        }
        // With the fault at 100 and the position at 60, a read of 4096 is cut to 40; the next one
        // starts at 100 and fails. Uncut, it would carry bytes from beyond the fault.
        if ((off_t)count > read_fault.offset - at) count = (size_t)(read_fault.offset - at);
    }
    // Calling read() here would enter this function again.
    return syscall(SYS_read, fd, buffer, count);
}

ssize_t readlink(const char *restrict path, char *restrict buffer, size_t size) {
    if (link_swap.armed && strcmp(path, link_swap.path) == 0) {
        link_swap.armed = 0;
        char swapped[sizeof link_swap.path + 8];
        snprintf(swapped, sizeof swapped, "%s.swap", path);
        unlink(swapped);
        // symlink() can't replace an existing name, so the new link is made beside the old one and
        // renamed over it; `path` is never missing in between.
        if (symlink(link_swap.target, swapped) != 0 || rename(swapped, path) != 0) perror(swapped);
    }
    char mapped[PATH_MAX];
    // The raw call bypasses the seam, so the path is mapped by hand.
    return syscall(SYS_readlinkat, AT_FDCWD, seam_path(path, mapped), buffer, size);
}
