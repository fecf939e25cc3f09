/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* Whether cJSON was refused memory: a parse that fails for memory must be
 * said as such, never as a fault of the text. */
#ifndef SELVARCTL_MEMORY_H
#define SELVARCTL_MEMORY_H

/* cJSON allocates through a watch from here on (selvarctl is one thread). */
void watch_memory(void);

/* Whether an allocation of cJSON's failed since watch_memory. */
int memory_failed(void);

/* cJSON allocates with malloc again. */
void unwatch_memory(void);

#endif
