/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* check's lease link rule. */
#ifndef SELVARCTL_CHECK_LEASE_H
#define SELVARCTL_CHECK_LEASE_H

#include "findings.h"

/* The lease link, when it does not make the router the agent's source of
 * device state. */
void check_lease_link(struct findings *findings);

#endif
