// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The outside functions for the fuzz targets: the agent hands out whatever
// device list the target sets; the device table and access control answer
// with fixed values. Nothing is recorded, so memory stays flat however long
// the fuzzer runs.
#pragma once

#include <cstddef>
#include <string>

namespace fuzz {

// The device list vx_box_get_devices answers with from now on.
void set_device_list(const std::string &text);

// Fails the run unless /opt and /tmp are private tmpfs mounts: the
// targets write the library's fixed paths.
void require_private_mounts();

// Sends the library's diagnostic lines to /dev/null.
void silence_stdout();

}  // namespace fuzz
