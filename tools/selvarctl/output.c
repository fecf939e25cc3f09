/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _POSIX_C_SOURCE 200809L
#include "output.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int stdout_to(int target) {
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    if (saved >= 0 && target >= 0) dup2(target, STDOUT_FILENO);
    if (target >= 0) close(target);
    return saved;
}

int stdout_to_nowhere(void) { return stdout_to(open("/dev/null", O_WRONLY | O_CLOEXEC)); }

void stdout_back(int saved) {
    if (saved < 0) return;
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

void library_begin(struct output *out) {
    out->saved_stdout = -1;
    if (!out->json && !out->quiet) return;
    out->saved_stdout = out->quiet ? stdout_to_nowhere() : stdout_to(dup(STDERR_FILENO));
}

void library_end(struct output *out) {
    stdout_back(out->saved_stdout);
    out->saved_stdout = -1;
}

/* Takes `item` in every case: the document owns it once added, otherwise it is freed here, so
   callers must not use it afterwards. */
void answer_item(struct output *out, const char *name, cJSON *item) {
    if (!out->json || out->document == NULL) {
        cJSON_Delete(item);
        return;
    }
    if (item == NULL || !cJSON_AddItemToObject(out->document, name, item)) cJSON_Delete(item);
}

void answer_text(struct output *out, const char *name, const char *text) {
    if (out->json) answer_item(out, name, text != NULL ? cJSON_CreateString(text) : cJSON_CreateNull());
}

void answer_number(struct output *out, const char *name, double number) {
    if (out->json) answer_item(out, name, cJSON_CreateNumber(number));
}

void answer_bool(struct output *out, const char *name, int value) {
    if (out->json) answer_item(out, name, cJSON_CreateBool(value));
}

int output_finish(struct output *out, int status) {
    if (out->json && out->document != NULL) {
        char *text = out->pretty ? cJSON_Print(out->document) : cJSON_PrintUnformatted(out->document);
        if (text != NULL) puts(text);
        cJSON_free(text);
    }
    /* Deleting null does nothing, so plain mode passes through here too. */
    cJSON_Delete(out->document);
    out->document = NULL;
    return status;
}

static void print_escaped(const char *value, int quoted) {
    /* Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for control characters
       and go out unchanged. */
    for (const unsigned char *at = (const unsigned char *)value; *at; ++at) {
        if (quoted && *at == '"') fputs("\\\"", stdout);
        else if (*at == '\n') fputs("\\n", stdout);
        else if (*at == '\r') fputs("\\r", stdout);
        else if (*at == '\t') fputs("\\t", stdout);
        else if (*at == '\\') fputs("\\\\", stdout);
        else if (*at < 0x20 || *at == 0x7f) printf("\\x%02x", *at);
        else putchar(*at);
    }
}

void print_value(const char *value, int visible) {
    if (!visible) {
        fputs(value, stdout);
        /* The empty case comes first, as there is no last character to look at. */
        if (value[0] == '\0' || value[strlen(value) - 1] != '\n') putchar('\n');
        return;
    }
    print_escaped(value, 0);
    putchar('\n');
}

void print_quoted(const char *value) {
    putchar('"');
    print_escaped(value, 1);
    putchar('"');
}
