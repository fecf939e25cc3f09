/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#include "memory.h"

#include <cjson/cJSON.h>
#include <stdlib.h>

/* The tool's own state: the library, which keeps none, is not watched. */
static int refused;

static void *watched_malloc(size_t size) {
    void *block = malloc(size);
    if (block == NULL) refused = 1;
    return block;
}

void watch_memory(void) {
    cJSON_Hooks hooks = {watched_malloc, free};
    cJSON_InitHooks(&hooks);
    refused = 0;
}

int memory_failed(void) { return refused; }

void unwatch_memory(void) { cJSON_InitHooks(NULL); }
