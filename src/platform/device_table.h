// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The router platform's device-table reader (declared with the other
// outside functions) and the table it reads.
#pragma once

#include "router_paths.h"
#include "selvar/outside.h"

namespace selvar {

constexpr const char kDeviceTable[] = SELVAR_DEVICE_TABLE_PATH;

}  // namespace selvar
