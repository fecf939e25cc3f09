/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The installed headers, seen by a C89 compiler with -pedantic-errors:
 * a firmware tree's oldest C code can include them. */
#include "selvar.h"
#include "selvar/outside.h"

int headers_compile_as_c89(void);
int headers_compile_as_c89(void) {
    char id[8];
    return get_device_info_from_vxApi("aa:bb:cc:dd:ee:ff", id, (int)sizeof id, "did");
}
