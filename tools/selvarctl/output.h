/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Where selvarctl's answers and the library's diagnostic lines go.
 *
 * Plain: answers and the library's lines both on standard output, as the
 * library prints them. --json: one JSON document on standard output; the
 * library's lines move to standard error. -q: the library's lines go
 * nowhere. selvarctl's own errors and the stand-ins' messages are always
 * on standard error. */
#ifndef SELVARCTL_OUTPUT_H
#define SELVARCTL_OUTPUT_H

#include <cjson/cJSON.h>

struct output {
    int json;
    int pretty; /* --json: indented rather than on one line */
    int quiet;
    cJSON *document; /* --json: the answer being built */
    int saved_stdout;
};

/* Around every call into the library: its printf lines land where the
 * mode says. */
void library_begin(struct output *out);
void library_end(struct output *out);

/* Standard output moved onto descriptor `target` (which is closed), or to
 * /dev/null; what it was, for stdout_back, or -1 (left as it was). */
int stdout_to(int target);
int stdout_to_nowhere(void);
void stdout_back(int saved);

/* --json: adds members to the answer (nothing in plain mode). A null text
 * adds JSON null. */
void answer_text(struct output *out, const char *name, const char *text);
void answer_number(struct output *out, const char *name, double number);
void answer_bool(struct output *out, const char *name, int value);
void answer_item(struct output *out, const char *name, cJSON *item);

/* Prints the document (--json: one line, or indented with --pretty) and
 * frees it; returns `status`. */
int output_finish(struct output *out, int status);

/* A value as the library gave it, plain: exactly as stored, a line end
 * added only when it has none; --visible escapes control characters. */
void print_value(const char *value, int visible);
/* The value between quotes, control characters escaped: for tables. */
void print_quoted(const char *value);

#endif
