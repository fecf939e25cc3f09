// Whether the router firmware is the agent's source of device state: the
// agent's lease-program link then points to "vxleases-ov".
#include "../platform/agent.h"
#include "selvar.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace selvar {
namespace {

// Linux keeps a link target within PATH_MAX, so a fixed buffer holds any
// of them; the size lstat reports never drives an allocation.
constexpr int kTargetSize = PATH_MAX;

// The link's target text, terminated at what readlink returned and never
// past the size lstat reported. A path that is no link has the empty text.
void read_link_target(const char *path, const struct stat &status, char (&target)[kTargetSize]) {
    target[0] = '\0';
    if (!S_ISLNK(status.st_mode) || status.st_size < 0) return;
    const ssize_t capacity = kTargetSize - 1;
    const ssize_t reported = status.st_size < capacity ? static_cast<ssize_t>(status.st_size) : capacity;
    const ssize_t limit = reported < capacity ? reported + 1 : capacity;
    const ssize_t got = readlink(path, target, static_cast<std::size_t>(limit));
    const ssize_t end = got < 0 ? 0 : (got < reported ? got : reported);
    target[end] = '\0';
}

int check_lease_link(const char *path) {
    struct stat status;
    if (lstat(path, &status) != 0) return 0;
    char target[kTargetSize];
    read_link_target(path, status, target);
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
    // Some router C libraries crash on a null "%s"; a null path is shown
    // empty and answered like a missing one.
    std::printf("path---> '%s' \n", path != nullptr ? path : "");
    const int answer = path != nullptr ? selvar::check_lease_link(path) : 0;
    std::printf("%s %d ret: %d\n", __func__, __LINE__, answer);
    return answer;
}
