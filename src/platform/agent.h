// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The security agent: its client library (declared with the other outside
// functions, for the host process to provide) and its installation.
#pragma once

#include "selvar/outside.h"

namespace selvar {

// Where the agent's installation keeps what we read.
constexpr const char kStorageFile[] = "/opt/vorlex/etc/storage.data";
constexpr const char kLeaseLink[] = "/opt/vorlex/bin/vxleases";
constexpr const char kRouterFedLeases[] = "vxleases-ov";

}  // namespace selvar
