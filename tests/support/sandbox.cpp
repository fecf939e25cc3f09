// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "sandbox.h"

#include "path_seam.h"
#include "recording.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cjson/cJSON.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sandbox {
namespace {

// The filesystem type of the last mount on `point`, from /proc/self/mounts.
std::string mount_type(const std::string &point) {
    std::ifstream mounts("/proc/self/mounts");
    std::string device, where, type, rest, found;
    while (mounts >> device >> where >> type && std::getline(mounts, rest)) {
        // A later mount covers an earlier one at the same point, so the last match wins. With no
        // match the result stays empty, which the caller refuses like a wrong type.
        if (where == point) found = type;
    }
    return found;
}

// A failed removal returns non-zero, which ends the nftw walk there.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return ::remove(path);
}

}  // namespace

void require_private_mounts() {
    // Where namespaces are refused, the seam's folder stands for "/".
    if (seam_root() != nullptr) return;
    if (mount_type("/opt") != "tmpfs" || mount_type("/tmp") != "tmpfs") {
        std::fprintf(stderr,
                     "refusing to run: /opt and /tmp must be private tmpfs mounts "
                     "(run through scripts/isolated.sh)\n");
        std::exit(2);
    }
}

std::string host_path(const std::string &path) {
    char buffer[PATH_MAX];
    // The result is copied into a string before `buffer`, which it may point into, goes out of
    // scope.
    return seam_path(path.c_str(), buffer);
}

// nftw walks with calls of its own, past the seam: it is given the path the
// seam would.
void remove_path(const std::string &path) {
    // FTW_DEPTH visits a folder's contents before the folder, which must be empty to be removed;
    // FTW_PHYS removes links themselves instead of following them. A missing path is no error
    // here.
    nftw(host_path(path).c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

void reset_installation() {
    remove_path("/opt/vorlex");
    remove_path("/tmp/devices.json");
    // mkdir fails on an existing folder, so an incomplete removal shows here.
    ASSERT_EQ(mkdir("/opt/vorlex", 0755), 0);
    ASSERT_EQ(mkdir("/opt/vorlex/etc", 0755), 0);
    ASSERT_EQ(mkdir("/opt/vorlex/bin", 0755), 0);
}

void write_file(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    ASSERT_TRUE(out.good()) << path;
}

void make_symlink(const std::string &target, const std::string &path) {
    ::unlink(path.c_str());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

int open_descriptor_count() {
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    // The count includes ".", ".." and the descriptor opendir itself holds, so compare two counts
    // rather than reading one as exact.
    int count = 0;
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
    return count;
}

int source_line(const std::string &file, const std::string &needle) {
    std::ifstream in(std::string(SELVAR_SOURCE_DIR) + "/" + file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find(needle) != std::string::npos) return number;
    }
    return 0;
}

CapturedStdout::CapturedStdout() {
    // Text still buffered from before the capture must go to the real output first.
    std::fflush(stdout);
    std::string pattern = host_path("/tmp/stdout.XXXXXX");
    char *name = &pattern[0];
    file_ = mkstemp(name);
    // The name goes at once; the file lives on until its last descriptor is closed, so nothing is
    // left to clean up.
    unlink(name);
    saved_ = dup(STDOUT_FILENO);
    dup2(file_, STDOUT_FILENO);
}

CapturedStdout::~CapturedStdout() {
    restore();
    if (file_ >= 0) close(file_);
}

void CapturedStdout::restore() {
    // Both text() and the destructor come here; the second call does nothing.
    if (saved_ < 0) return;
    // Flushed while descriptor 1 still leads to the file, or the last output would miss the
    // capture.
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
}

std::string CapturedStdout::text() {
    restore();
    std::string out;
    char chunk[4096];
    ssize_t got;
    // The duplicated descriptor shares its offset with file_, so printing left it at the end.
    lseek(file_, 0, SEEK_SET);
    while ((got = read(file_, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(got));
    close(file_);
    // Keeps the destructor from closing the number again. The text can be taken only once.
    file_ = -1;
    return out;
}

OpenWatch::OpenWatch(const std::string &path) {
    // Non-blocking, so that opens() returns once the queue is empty instead of waiting for an
    // event.
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(inotify_, 0);
    EXPECT_GE(inotify_add_watch(inotify_, host_path(path).c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0) << path;
}

OpenWatch::~OpenWatch() {
    if (inotify_ >= 0) close(inotify_);
}

// Closes are watched too: inotify merges an event with an identical one
// still unread, so open, open would count once.
int OpenWatch::opens() {
    alignas(struct inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(inotify_, events, sizeof events)) > 0) {
        for (char *at = events; at < events + got;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(at);
            if ((event->mask & IN_OPEN) != 0) ++opens_;
            // Events vary in length: the header is followed by `len` bytes of name.
            at += sizeof *event + event->len;
        }
    }
    return opens_;
}

namespace {

std::atomic<int> allocations_left{0};
std::atomic<bool> allocation_refused{false};

void *failing_malloc(size_t size) {
    // fetch_sub gives the value before the subtraction: with 2 successes the calls see 2, 1 and 0,
    // and the third is refused, as are those after it.
    if (allocations_left.fetch_sub(1) <= 0) {
        allocation_refused = true;
        return nullptr;
    }
    return std::malloc(size);
}

}  // namespace

FailingAllocator::FailingAllocator(int successes) {
    allocations_left = successes;
    allocation_refused = false;
    cJSON_Hooks hooks{failing_malloc, std::free};
    // cJSON uses realloc only with the default malloc and free, so with these hooks growing a
    // buffer counts as an allocation too.
    cJSON_InitHooks(&hooks);
}

FailingAllocator::~FailingAllocator() { cJSON_InitHooks(nullptr); }

bool FailingAllocator::refused() { return allocation_refused; }

void Test::SetUp() {
    recording::reset();
    reset_installation();
}

}  // namespace sandbox

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing runs no test, so it needs no private mounts. The flag is set only once
    // InitGoogleTest has parsed the arguments.
    if (!GTEST_FLAG_GET(list_tests)) sandbox::require_private_mounts();
    return RUN_ALL_TESTS();
}
