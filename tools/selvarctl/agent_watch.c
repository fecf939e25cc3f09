/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
#define _GNU_SOURCE
#include "agent_watch.h"

#include "selvar/outside.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

/* selvarctl makes one call into the library a run, on one thread. */
static int sent;
static char *last;
static int held;

typedef int (*report_fn)(const char *document);

/* Keeps the document, then calls the agent's own function of that name:
 * the one the next library after selvarctl defines. */
static int pass_on(const char *name, const char *document) {
    ++sent;
    free(last);
    last = document != NULL ? strdup(document) : NULL;
    if (held) return 0;
    report_fn agent;
    *(void **)&agent = dlsym(RTLD_NEXT, name);
    return agent != NULL ? agent(document) : -1;
}

int vx_box_set_device_online_status(const char *document) {
    return pass_on("vx_box_set_device_online_status", document);
}

int vx_box_set_device_info(const char *document) { return pass_on("vx_box_set_device_info", document); }

int agent_documents_sent(void) { return sent; }

const char *agent_last_document(void) { return last; }

void agent_hold_documents(int hold) { held = hold; }
