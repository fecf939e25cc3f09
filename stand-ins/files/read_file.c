/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _POSIX_C_SOURCE 200809L
#include "read_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Far more than any device list; a bigger file is taken as a mistake. */
#define MAX_FILE_BYTES (64L * 1024 * 1024)

/* Reads a regular file into one growing heap buffer and ends it with a NUL, for callers that parse
   the result as text. The descriptor is checked before a stream is put on it, so a directory, FIFO
   or device is turned away before a byte is read. The caller owns the text. */
char *standin_read_file(const char *who, const char *path) {
    /* Without blocking on a FIFO, which is no file to serve. */
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        fprintf(stderr, "%s: cannot read %s: %s\n", who, path,
                S_ISDIR(status.st_mode) ? strerror(EISDIR) : "not a regular file");
        return NULL;
    }
    FILE *file = fd >= 0 ? fdopen(fd, "rb") : NULL;
    if (file == NULL) {
        fprintf(stderr, "%s: cannot read %s: %s\n", who, path, strerror(errno));
        if (fd >= 0) close(fd);
        return NULL;
    }
    size_t size = 0, capacity = 4096;
    char *text = malloc(capacity);
    /* One byte of the capacity stays free for the NUL. A short read ends the loop; a full one
       cannot tell whether more follows, so a 4095-byte file grows the buffer to 8192 and stops on
       the next, empty read. */
    while (text != NULL) {
        size += fread(text + size, 1, capacity - size - 1, file);
        if (size < capacity - 1) break;
        if ((long)capacity >= MAX_FILE_BYTES) {
            fprintf(stderr, "%s: %s is larger than %ld bytes\n", who, path, MAX_FILE_BYTES);
            free(text);
            text = NULL;
            break;
        }
        char *bigger = realloc(text, capacity * 2);
        /* A failed realloc leaves the old block allocated, so it is freed here; the null text then
           ends the loop. */
        if (bigger == NULL) free(text);
        text = bigger;
        capacity *= 2;
    }
    /* A short read may also be an error, and half a file must not pass for a whole one. */
    if (text != NULL && ferror(file)) {
        fprintf(stderr, "%s: cannot read %s: %s\n", who, path, strerror(errno));
        free(text);
        text = NULL;
    }
    fclose(file);
    if (text != NULL) text[size] = '\0';
    return text;
}
