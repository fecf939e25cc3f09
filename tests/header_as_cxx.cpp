// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The public header, seen by a C++ compiler: the names keep C linkage (this
// file links against the library) and the record type is cJSON's own.
#include "selvar.h"
#include "selvar/outside.h"

#include <cjson/cJSON.h>

#include <cstring>
#include <type_traits>

static_assert(std::is_same<decltype(&get_devJson_obj_by_mac), cJSON *(*)(const char *, cJSON *)>::value,
              "the device record is cJSON's own type");
static_assert(std::is_same<decltype(&vx_box_get_devices), int (*)(int, char **)>::value,
              "the outside functions keep C linkage and their signatures");

extern "C" int null_answers_seen_from_cxx(void) {
    char dst[8];
    std::memset(dst, 'x', sizeof dst);
    int failures = 0;
    failures += get_devJson_obj_by_mac("aa:bb:cc:dd:ee:ff", nullptr) != nullptr;
    failures += get_device_info_from_vxApi("aa:bb:cc:dd:ee:ff", dst, -1, "did") != 0;
    failures += get_device_os_from_vxcloud(nullptr, dst, sizeof dst) != 0;
    failures += dst[0] != 'x';
    return failures;
}
