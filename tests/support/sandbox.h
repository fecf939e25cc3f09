// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// What every test needs: the private /opt and /tmp it runs on, files laid at
// the library's fixed paths, and standard output captured at its descriptor.
#pragma once

#include "selvar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Table cases print as their name: gtest would otherwise dump their bytes,
// padding included, which valgrind rightly calls uninitialised.
#define SANDBOX_PRINTS_AS_ITS_NAME(Case) \
    inline void PrintTo(const Case &c, std::ostream *os) { *os << c.what; }

namespace sandbox {

constexpr const char kStorageFile[] = "/opt/vorlex/etc/storage.data";
constexpr const char kLeaseLink[] = "/opt/vorlex/bin/vxleases";

// The five attributes' lookups of each kind, in the same order.
using Lookup = int (*)(const char *mac, char *dst, int len);
inline constexpr Lookup kStorageReaders[] = {get_device_vendor_from_vxStorage, get_device_model_from_vxStorage,
                                             get_device_type_from_vxStorage, get_device_name_from_vxStorage,
                                             get_device_os_from_vxStorage};
inline constexpr Lookup kLookupsWithFallback[] = {get_device_vendor_from_vxcloud, get_device_model_from_vxcloud,
                                                  get_device_type_from_vxcloud, get_device_name_from_vxcloud,
                                                  get_device_os_from_vxcloud};

// Stops the run unless /opt and /tmp are private tmpfs mounts, or the path
// seam maps them into a folder of the run's own, so that a test run can
// never touch the machine's own files.
void require_private_mounts();

// Where a fixed path really lies: in the seam's folder when it is in use.
// For what passes the seam (nftw's walk, inotify, mkstemp).
std::string host_path(const std::string &path);

// Empties /opt/vorlex and lays out its etc/ and bin/ folders afresh.
void reset_installation();

void write_file(const std::string &path, const std::string &content);
void make_symlink(const std::string &target, const std::string &path);
void remove_path(const std::string &path);

// Number of open descriptors of this process.
int open_descriptor_count();

// The 1-based line of `file` (relative to the source tree) that holds
// `needle`, or 0: diagnostic lines carry the line number of their print.
int source_line(const std::string &file, const std::string &needle);

// Everything written to descriptor 1 between construction and text().
class CapturedStdout {
public:
    CapturedStdout();
    ~CapturedStdout();
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;
    std::string text();

private:
    void restore();
    int saved_ = -1;
    int file_ = -1;
};

// Counts the times a file was opened while this watch was alive.
class OpenWatch {
public:
    explicit OpenWatch(const std::string &path);
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;
    int opens();
    bool opened() { return opens() > 0; }

private:
    int inotify_ = -1;
    int opens_ = 0;
};

// While alive, cJSON's allocations fail once `successes` of them have
// been served, the others by the headered allocator below; the default
// allocator is back afterwards.
class FailingAllocator {
public:
    explicit FailingAllocator(int successes);
    ~FailingAllocator();
    FailingAllocator(const FailingAllocator &) = delete;
    FailingAllocator &operator=(const FailingAllocator &) = delete;
    // Whether an allocation was refused.
    static bool refused();
    // How many allocations were served.
    static int served();
};

// While alive, cJSON allocates as a host process with its own allocator
// may have it: every block carries a header in front of what cJSON sees,
// checked when the block comes back. A block of it given to free, or one of
// malloc's given back to it, is a fault: the first aborts in the C library,
// the second is counted. Safe from many threads.
class HeaderedAllocator {
public:
    HeaderedAllocator();
    ~HeaderedAllocator();
    HeaderedAllocator(const HeaderedAllocator &) = delete;
    HeaderedAllocator &operator=(const HeaderedAllocator &) = delete;
    // Blocks handed out and not yet given back.
    static long outstanding();
    // Blocks given back that it never handed out.
    static long foreign_frees();
};

// Bytes of heap in use, where the C library or the sanitizer says; -1
// where neither can (musl). With glibc the first call must come before the
// process's first thread: it keeps every thread's blocks in one arena,
// where the count sees them. (Under valgrind its leak check at exit weighs
// the heap.)
long heap_in_use();

// Starts a thread that runs `work` again and again, with a cancellation
// point between two runs, cancels it after 0.2 to 2.2 ms (from `seed`) and
// joins it; `rounds` times.
void cancel_while_running(void (*work)(), int rounds, unsigned seed);

// The text that `run` prints on standard output.
template <typename Run>
std::string printed_by(Run run) {
    CapturedStdout out;
    run();
    return out.text();
}

// Resets the stand-ins and the agent's installation before each test.
class Test : public ::testing::Test {
protected:
    void SetUp() override;
};

}  // namespace sandbox
