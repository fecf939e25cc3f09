/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* selvarctl explain MAC: where each of the device's values comes from. */
#ifndef SELVARCTL_EXPLAIN_H
#define SELVARCTL_EXPLAIN_H

#include "output.h"

/* 0 when either source knows the device, 1 when neither does. */
int explain_device(struct output *out, const char *mac);

#endif
