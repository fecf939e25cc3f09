/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#ifndef STANDIN_READ_FILE_H
#define STANDIN_READ_FILE_H

/* The whole of `path` as NUL-terminated heap text (free it), or NULL after
 * a message on standard error that names `who` and the reason. */
char *standin_read_file(const char *who, const char *path);

#endif
