/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The test programs' path seam takes its root from the environment, as
 * scripts/isolated.sh --seam sets it: SELVAR_TEST_ROOT, the folder that
 * stands for "/", and SELVAR_TEST_KEEP, the folders kept at their own
 * paths. Only on the suite's host (SELVAR_PATH_SEAM_CALLS): a cross build's
 * tests demand their namespace. */
#include "path_seam.h"

#include <stdlib.h>

const char *seam_root(void) {
#ifdef SELVAR_PATH_SEAM_CALLS
    return getenv("SELVAR_TEST_ROOT");
#else
    return NULL;
#endif
}

const char *seam_kept(void) { return getenv("SELVAR_TEST_KEEP"); }
