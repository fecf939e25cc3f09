// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The security agent: its client library (declared with the other outside
// functions, for the host process to provide) and its installation.
#pragma once

#include "router_paths.h"
#include "selvar/outside.h"

namespace selvar {

// Where the agent's installation keeps what we read.
constexpr const char kStorageFile[] = SELVAR_STORAGE_FILE_PATH;
constexpr const char kLeaseLink[] = SELVAR_LEASE_LINK_PATH;
constexpr const char kRouterFedLeases[] = "vxleases-ov";

}  // namespace selvar
