// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "outside.h"

#include "selvar/outside.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace fuzz {
namespace {

// Built on first use, so a target can set the list at any point of start-up; until then the agent
// answers with an empty JSON array.
std::string &device_list() {
    static std::string list = "[]";
    return list;
}

bool is_tmpfs(const std::string &point) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, where, type, rest, found;
    while (mounts >> device >> where >> type && std::getline(mounts, rest)) {
        // A later mount covers an earlier one at the same point, so the last match wins: tmpfs and
        // then another type on /tmp gives false.
        if (where == point) found = type;
    }
    return found == "tmpfs";
}

}  // namespace

void set_device_list(const std::string &text) { device_list() = text; }

void require_private_mounts() {
    if (!is_tmpfs("/opt") || !is_tmpfs("/tmp")) {
        std::fprintf(stderr, "refusing to run: run through scripts/isolated.sh\n");
        std::abort();
    }
}

void silence_stdout() {
    // Reopens the same stream object, so the library's printf calls in this process follow it.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
}

}  // namespace fuzz

extern "C" {

int vx_box_get_devices(int, char **devices) {
    const std::string &list = fuzz::device_list();
    *devices = static_cast<char *>(std::malloc(list.size() + 1));
    // The extra byte copies the terminator; the caller frees the block.
    std::memcpy(*devices, list.c_str(), list.size() + 1);
    return 0;
}
int vx_box_set_device_online_status(const char *) { return 0; }
int vx_box_set_device_info(const char *) { return 0; }
int json_init(const char *) { return 0; }
int json_get_device_value(int, const char *key, char *buf, int size) {
    const char *value = std::strcmp(key, "mac") == 0 ? "AA:BB:CC:DD:EE:01" : "value";
    std::snprintf(buf, static_cast<size_t>(size), "%s", value);
    return 0;
}
int json_exit(void) { return 0; }
int load_ac_mac_list(void) { return 0; }
// 0 means blocked, so a report made with `allowed` -1 gets traffic_blocked 1.
int get_mac_status(const char *) { return 0; }
}
