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
#include <malloc.h>
#include <pthread.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtime has it; gcc installs no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace sandbox {
namespace {

// The filesystem type of the last mount on `point`, from /proc/self/mounts.
std::string mount_type(const std::string &point) {
    // The loop reads to the end on purpose: a later mount on the same point covers an earlier one,
    // so the last type wins. An unreadable table or a point without a mount gives an empty string,
    // which require_private_mounts refuses like any other type but tmpfs.
    std::ifstream mounts("/proc/self/mounts");
    std::string device, where, type, rest, found;
    while (mounts >> device >> where >> type && std::getline(mounts, rest)) {
        if (where == point) found = type;
    }
    return found;
}

// FTW_DEPTH in remove_path hands over a folder after its contents, when remove() can delete it,
// and FTW_PHYS has a link removed rather than followed. A non-zero result from here ends the walk.
int remove_entry(const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); }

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
    // The result may point into `buffer`; the returned string copies it before the buffer goes out
    // of scope.
    return seam_path(path.c_str(), buffer);
}

// nftw walks with calls of its own, past the seam: it is given the path the
// seam would.
void remove_path(const std::string &path) { nftw(host_path(path).c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

void reset_installation() {
    // remove_path reports nothing, so an absent path is fine, while a folder that could not be
    // removed shows as a failed mkdir below.
    remove_path("/opt/vorlex");
    remove_path("/tmp/devices.json");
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
    // symlink() fails on an existing name, hence the unlink before it.
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
}

int open_descriptor_count() {
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr) return -1;
    // The count takes in ".", ".." and the descriptor that opendir itself holds. These are the
    // same on every call, so compare two counts rather than read one as an absolute number.
    int count = 0;
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
    return count;
}

int source_line(const std::string &file, const std::string &needle) {
    std::ifstream in(std::string(SELVAR_SOURCE_DIR) + "/" + file);
    std::string line;
    // The first line that contains the needle wins, so it must not occur earlier in the file. A
    // file that can't be opened gives 0 as well.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find(needle) != std::string::npos) return number;
    }
    return 0;
}

CapturedStdout::CapturedStdout() {
    // Text already buffered belongs to the old standard output and must leave before descriptor 1
    // is switched.
    std::fflush(stdout);
    std::string pattern = host_path("/tmp/stdout.XXXXXX");
    char *name = &pattern[0];
    file_ = mkstemp(name);
    // The file lives on through its descriptor alone, so nothing is left behind even when a test
    // crashes.
    unlink(name);
    saved_ = dup(STDOUT_FILENO);
    dup2(file_, STDOUT_FILENO);
}

CapturedStdout::~CapturedStdout() {
    restore();
    if (file_ >= 0) close(file_);
}

void CapturedStdout::restore() {
    if (saved_ < 0) return;
    // This flush must come before dup2, or captured text still in the buffer would go to the real
    // standard output. The -1 set at the end makes a second call do nothing, so the destructor may
    // follow text().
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
    // Descriptor 1 was a duplicate of file_ and shared its offset, which now stands after the last
    // byte written.
    lseek(file_, 0, SEEK_SET);
    while ((got = read(file_, chunk, sizeof chunk)) > 0) out.append(chunk, static_cast<size_t>(got));
    close(file_);
    file_ = -1;
    return out;
}

OpenWatch::OpenWatch(const std::string &path) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(inotify_, 0);
    // inotify watches the file that the path names at this moment, so it must exist before the
    // watch is made.
    EXPECT_GE(inotify_add_watch(inotify_, host_path(path).c_str(), IN_OPEN | IN_CLOSE_NOWRITE), 0) << path;
}

OpenWatch::~OpenWatch() {
    if (inotify_ >= 0) close(inotify_);
}

// Closes are watched too: inotify merges an event with an identical one
// still unread, so open, open would count once.
int OpenWatch::opens() {
    // The buffer is read through inotify_event pointers and needs their alignment. The
    // non-blocking descriptor ends the loop once the queue is empty, and opens_ keeps its value,
    // so each call returns the total since construction.
    alignas(struct inotify_event) char events[4096];
    ssize_t got;
    while ((got = read(inotify_, events, sizeof events)) > 0) {
        for (char *at = events; at < events + got;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(at);
            if ((event->mask & IN_OPEN) != 0) ++opens_;
            // Events vary in size: `len` bytes of name, padding included, follow the fixed part.
            at += sizeof *event + event->len;
        }
    }
    return opens_;
}

namespace {

void *headered_malloc(size_t size);
void headered_free(void *pointer);

// cJSON's hooks take no context argument, so the state is global, and only one FailingAllocator
// can be in use at a time.
std::atomic<int> allocations_left{0};
std::atomic<int> allocations_served{0};
std::atomic<bool> allocation_refused{false};

void *failing_malloc(size_t size) {
    // fetch_sub returns the value before the subtraction: with 2 successes the calls see 2, 1 and
    // 0, and the third is refused. The counter goes on falling, so every later call is refused
    // too.
    if (allocations_left.fetch_sub(1) <= 0) {
        allocation_refused = true;
        return nullptr;
    }
    ++allocations_served;
    return headered_malloc(size);
}

}  // namespace

FailingAllocator::FailingAllocator(int successes) {
    allocations_left = successes;
    allocations_served = 0;
    allocation_refused = false;
    // Its blocks carry the headered allocator's header: a host with its own.
    cJSON_Hooks hooks{failing_malloc, headered_free};
    // cJSON uses realloc only with the plain malloc and free, so under these hooks a growing print
    // buffer also asks failing_malloc.
    cJSON_InitHooks(&hooks);
}

// This restores malloc and free, not the hooks that were set before. Free cJSON's blocks first:
// afterwards they would reach free() with a pointer 16 bytes into the block.
FailingAllocator::~FailingAllocator() { cJSON_InitHooks(nullptr); }

bool FailingAllocator::refused() { return allocation_refused; }
int FailingAllocator::served() { return allocations_served; }

namespace {

// What cJSON is handed is 16 bytes past what malloc gave: the alignment
// malloc promises holds for cJSON too.
constexpr std::size_t kHeaderSize = 16;
constexpr std::uint64_t kHeaderMark = 0x5e1fa110c8edULL;
std::atomic<long> headered_outstanding{0};
std::atomic<long> headered_foreign{0};

void *headered_malloc(size_t size) {
    auto *block = static_cast<unsigned char *>(std::malloc(size + kHeaderSize));
    if (block == nullptr) return nullptr;
    const std::uint64_t mark = kHeaderMark;
    std::memcpy(block, &mark, sizeof mark);
    ++headered_outstanding;
    return block + kHeaderSize;
}

void headered_free(void *pointer) {
    if (pointer == nullptr) return;
    unsigned char *block = static_cast<unsigned char *>(pointer) - kHeaderSize;
    std::uint64_t mark;
    std::memcpy(&mark, block, sizeof mark);
    if (mark != kHeaderMark) {
        // A foreign block leaves `outstanding` unchanged, so the two counts stay separate.
        ++headered_foreign;  // not ours: leaked rather than freed wrongly
        return;
    }
    std::memset(block, 0, sizeof mark);
    --headered_outstanding;
    std::free(block);
}

}  // namespace

HeaderedAllocator::HeaderedAllocator() {
    // FailingAllocator's blocks go through the same functions and move this count as well.
    headered_outstanding = 0;
    headered_foreign = 0;
    cJSON_Hooks hooks{headered_malloc, headered_free};
    cJSON_InitHooks(&hooks);
}

HeaderedAllocator::~HeaderedAllocator() { cJSON_InitHooks(nullptr); }

long HeaderedAllocator::outstanding() { return headered_outstanding; }
long HeaderedAllocator::foreign_frees() { return headered_foreign; }

long heap_in_use() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    // Threads' blocks come from other arenas, which mallinfo2 leaves out.
    mallopt(M_ARENA_MAX, 1);
    // uordblks is the number of bytes in allocated blocks, so a leak shows as growth between two
    // calls.
    return static_cast<long>(mallinfo2().uordblks);
#else
    return -1;
#endif
}

namespace {

// pthread_create passes a void pointer, which a function pointer can't portably be converted to,
// so it travels inside a struct.
struct Worker {
    void (*work)();
};

void *run_until_cancelled(void *argument) {
    const Worker &worker = *static_cast<const Worker *>(argument);
    for (;;) {
        worker.work();
        // Cancellation is deferred by default, so without this call a `work` that has no
        // cancellation point would never end and the join would hang.
        pthread_testcancel();
    }
    return nullptr;
}

}  // namespace

void cancel_while_running(void (*work)(), int rounds, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> microseconds(200, 2200);
    // All rounds share this local by address; the join in each round ends the thread before the
    // next starts.
    Worker worker{work};
    for (int round = 0; round < rounds; ++round) {
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, nullptr, run_until_cancelled, &worker), 0);
        usleep(static_cast<useconds_t>(microseconds(random)));
        ASSERT_EQ(pthread_cancel(thread), 0);
        void *result = nullptr;
        ASSERT_EQ(pthread_join(thread, &result), 0);
        // The thread's loop has no other way out, so this result confirms that the cancellation
        // ended it.
        ASSERT_EQ(result, PTHREAD_CANCELED);
    }
}

void Test::SetUp() {
    // A fixture that overrides SetUp must call this one. A failed assertion in reset_installation
    // makes gtest skip the test's body.
    recording::reset();
    reset_installation();
}

}  // namespace sandbox

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The flag is known only after InitGoogleTest has parsed the arguments. Listing runs no test,
    // so it is allowed without private mounts.
    if (!GTEST_FLAG_GET(list_tests)) sandbox::require_private_mounts();
    return RUN_ALL_TESTS();
}
