/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* A daemon that loads the library at run time, as plugins do: first cJSON
 * and the library that provides the agent's and the router's functions,
 * each RTLD_GLOBAL so that libraries loaded later can bind to them, then
 * libselvar, which binds everything it needs as it is loaded.
 *
 *   dlopen_daemon PLATFORM_LIBRARY            answers a lookup: exit 0
 *   dlopen_daemon --selvar-first PLATFORM     loads libselvar first, even
 *                                             lazily: the loader refuses
 *                                             it, exit 1 */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

typedef int (*lookup_fn)(const char *mac, char *dst, int len, const char *key);

static void *load(const char *name, int mode) {
    void *handle = dlopen(name, mode);
    if (handle == NULL) fprintf(stderr, "dlopen_daemon: %s\n", dlerror());
    return handle;
}

int main(int argc, char **argv) {
    const int selvar_first = argc == 3 && strcmp(argv[1], "--selvar-first") == 0;
    if (argc != 2 && !selvar_first) {
        fprintf(stderr, "usage: dlopen_daemon [--selvar-first] PLATFORM_LIBRARY\n");
        return 2;
    }
    if (selvar_first) return load("libselvar.so.1", RTLD_LAZY) != NULL ? 0 : 1;
    if (load("libcjson.so.1", RTLD_NOW | RTLD_GLOBAL) == NULL) return 1;
    if (load(argv[1], RTLD_NOW | RTLD_GLOBAL) == NULL) return 1;
    void *selvar = load("libselvar.so.1", RTLD_NOW);
    if (selvar == NULL) return 1;
    lookup_fn lookup;
    *(void **)&lookup = dlsym(selvar, "get_device_info_from_vxApi");
    char id[16] = "";
    if (lookup == NULL || lookup("aa:bb:cc:dd:ee:01", id, sizeof id, "did") != 1 || strcmp(id, "id-1") != 0) {
        fprintf(stderr, "dlopen_daemon: wrong answer '%s'\n", id);
        return 1;
    }
    printf("dlopen_daemon: the library answered id-1\n");
    return 0;
}
