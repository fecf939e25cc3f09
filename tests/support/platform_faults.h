// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Platform faults for the library's own system calls. The test program
// defines read() and readlink() itself, so the library's calls to them bind
// here; unarmed, both go straight to the kernel.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// From now on, read() on the file at `path` (matched by device and inode)
// delivers the bytes before `offset` and then fails with `error`: once when
// `once` is set, else on every read from there on. Reads that would cross
// `offset` are shortened to end there.
void faults_fail_reads(const char *path, long long offset, int error, int once);
// Reads that failed since faults_fail_reads.
int faults_read_failures(void);

// The next readlink() of `path` first replaces the link, atomically, with
// one to `target`: the agent switching it between lstat and readlink.
void faults_replace_link_when_read(const char *path, const char *target);

// Back to plain system calls.
void faults_clear(void);

#ifdef __cplusplus
}
#endif
