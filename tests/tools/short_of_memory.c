/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Preloaded into selvarctl: cJSON gets SELVARCTL_CJSON_ALLOCATIONS of its
 * allocations, then is refused memory, as on a router short of it. The
 * refusal goes through selvarctl's own hooks, so they see it as they
 * would see malloc fail. */
#define _GNU_SOURCE
#include <cjson/cJSON.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>

static void *(*granting)(size_t);
static long left;

/* More than any allocator gives, yet no size valgrind takes for a
 * negative number (which it reports as a fault). */
static const size_t kTooMuch = sizeof(size_t) == 8 ? (size_t)1 << 62 : SIZE_MAX;

static void *rationed(size_t size) { return granting(left-- > 0 ? size : kTooMuch); }

void cJSON_InitHooks(cJSON_Hooks *hooks) {
    void (*init)(cJSON_Hooks *) = (void (*)(cJSON_Hooks *))dlsym(RTLD_NEXT, "cJSON_InitHooks");
    /* The default hooks again: the shortage is over. */
    if (hooks == NULL) {
        init(NULL);
        return;
    }
    const char *count = getenv("SELVARCTL_CJSON_ALLOCATIONS");
    left = count != NULL ? atol(count) : 0;
    granting = hooks->malloc_fn != NULL ? hooks->malloc_fn : malloc;
    cJSON_Hooks rationing = {rationed, hooks->free_fn};
    init(&rationing);
}
