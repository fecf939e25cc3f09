/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The test programs hand the path seam its root from the environment, as
 * scripts/isolated.sh --seam sets it: SELVAR_TEST_ROOT, the folder that
 * stands for "/", and SELVAR_TEST_KEEP, the folders kept at their own
 * paths; before main, so that no file call of the program passes unmapped.
 * Only on the suite's host (SELVAR_PATH_SEAM_CALLS): a cross build's tests
 * demand their namespace. */
#include "path_seam.h"

#include <stdlib.h>

__attribute__((constructor)) static void map_the_test_root(void) {
#ifdef SELVAR_PATH_SEAM_CALLS
    seam_map(getenv("SELVAR_TEST_ROOT"), getenv("SELVAR_TEST_KEEP"));
#endif
}
