// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Whether the router firmware is the agent's source of device state: the
// agent's lease-program link then points to "vxleases-ov".
#include "common/cancel_held.h"
#include "common/handles.h"
#include "platform/agent.h"
#include "selvar.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace selvar {
namespace {

// Linux keeps a link target within PATH_MAX, so this holds any of them.
// It lives on the heap (daemon threads may have 16 KiB stacks), and the size
// lstat reports never drives the allocation.
constexpr std::size_t kTargetSize = PATH_MAX;

// The link's target text, whole, as readlink gives it. lstat's size only
// says whether the path is a link: the agent may replace the link between
// the two calls, and then the text read is the one that counts; cutting it
// at the old size could turn "vxleases-ov.bak" into "vxleases-ov". A path
// that is no link has the empty text. Null when no buffer can be had.
MallocBlock read_link_target(const char *path, const struct stat &status) {
    MallocBlock target(static_cast<char *>(std::malloc(kTargetSize)));
    if (!target) return nullptr;
    const ssize_t got = S_ISLNK(status.st_mode) ? readlink(path, target.get(), kTargetSize - 1) : 0;
    target.get()[got < 0 ? 0 : got] = '\0';
    return target;
}

int check_lease_link(const char *path) {
    struct stat status;
    if (lstat(path, &status) != 0) return 0;
    const MallocBlock read = read_link_target(path, status);
    const char *target = read ? read.get() : "";  // no memory: no target text
    std::printf("---> '%s' points to '%s'\n", path, target);
    // A relative target is resolved against the current directory; the
    // result only feeds the diagnostic line.
    struct stat target_status;
    std::printf("stat(linkname, &buf): %d\n", stat(target, &target_status));
    const int order = std::strcmp(target, kRouterFedLeases);
    std::printf("strcmp(linkname, \"vxleases-ov\"): %d\n", order);
    return order == 0 ? 1 : 0;
}

}  // namespace
}  // namespace selvar

extern "C" int selvar_source_of_truth_is_orvanta(const char *path) {
    const selvar::CancelHeld held;
    // Some router C libraries crash on a null "%s"; a null path is shown
    // empty and answered like a missing one.
    std::printf("path---> '%s' \n", path != nullptr ? path : "");
    const int answer = path != nullptr ? selvar::check_lease_link(path) : 0;
    std::printf("%s %d ret: %d\n", __func__, __LINE__, answer);
    return answer;
}
