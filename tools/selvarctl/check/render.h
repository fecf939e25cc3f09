/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The findings as they are printed. */
#ifndef SELVARCTL_CHECK_RENDER_H
#define SELVARCTL_CHECK_RENDER_H

#include "findings.h"
#include "output.h"

/* Prints the findings and the summary (-q: the summary alone; --json: into
 * the answer), and frees them. */
void print_findings(struct output *out, struct findings *findings);

#endif
