// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The lease link's target text, whatever it is: through the check and the
// online-status report that it gates.
#include "outside.h"
#include "selvar.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {
const char kLink[] = "/opt/vorlex/bin/vxleases";
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::require_private_mounts();
    fuzz::silence_stdout();
    mkdir("/opt/vorlex", 0755);
    mkdir("/opt/vorlex/bin", 0755);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A link's text ends at its first NUL; an empty one can't be made, and
    // then the path is missing, which is a case of its own.
    const std::string target(reinterpret_cast<const char *>(data), size);
    unlink(kLink);
    symlink(target.c_str(), kLink);
    const int answer = selvar_source_of_truth_is_orvanta(kLink);
    if (answer != (target.c_str() == std::string("vxleases-ov"))) __builtin_trap();
    selvar_set_online_status(3, size % 2);
    selvar_source_of_truth_is_orvanta(target.c_str());
    return 0;
}
