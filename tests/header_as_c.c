/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* The public header, seen by a C99 compiler: calls through it from C get
 * the documented "not found" answers. */
#include "selvar.h"
#include "selvar/outside.h"

#include <cjson/cJSON.h>
#include <stdio.h>
#include <string.h>

int null_answers_seen_from_cxx(void);

static int null_answers_seen_from_c(void) {
    char dst[8];
    int failures = 0;
    memset(dst, 'x', sizeof dst);
    failures += get_devJson_obj_by_mac(NULL, NULL) != NULL;
    failures += get_device_info_from_vxApi(NULL, dst, (int)sizeof dst, "did") != 0;
    failures += get_device_id_from_vxStorage(NULL, dst) != 0;
    failures += get_device_name_from_vxStorage("aa:bb:cc:dd:ee:ff", dst, 0) != 0;
    failures += dst[0] != 'x';
    return failures;
}

int main(void) {
    const int from_c = null_answers_seen_from_c();
    const int from_cxx = null_answers_seen_from_cxx();
    printf("%d failures from C, %d from C++\n", from_c, from_cxx);
    return from_c == 0 && from_cxx == 0 ? 0 : 1;
}
