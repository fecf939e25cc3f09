// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "storage_file.h"

#include "common/check.h"
#include "platform/agent.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string.h>  // memmem, memrchr
#include <sys/stat.h>
#include <unistd.h>

namespace selvar {
namespace {

// The block lives on the heap, one allocation a scan: router daemons call
// us from threads with stacks as small as 16 KiB.
constexpr std::size_t kStorageBlockSize = 8192;

// The scanner's invariant: what it keeps across a refill (the piece a
// block's end cut short, or the piece holding the last anchor_length - 1
// bytes) is less than limit + anchor_length bytes, so with both below half
// the block a refill always has room to read into. Were it the whole
// block, read() would be asked for nothing and the scan would end as if at
// end of file. begin_ <= search_from_ <= end_ <= kStorageBlockSize, and
// begin_ is always the start of a piece.
class StorageScanner {
public:
    // One scan of the open file `fd` from its start; pieces of at most
    // `limit` characters (limit < kStorageBlockSize / 2).
    StorageScanner(int fd, int limit);
    ~StorageScanner();
    StorageScanner(const StorageScanner &) = delete;
    StorageScanner &operator=(const StorageScanner &) = delete;

    bool is_ready() const { return block_ != nullptr; }

    // The next piece, in file order, whose visible text contains `anchor`,
    // NUL-terminated in place; it stays valid until the next call. Null at
    // end of file or after a read error.
    const char *next_piece_with(const char *anchor, std::size_t anchor_length);

private:
    std::size_t piece_start_of(std::size_t position) const;
    bool piece_end_of(std::size_t start, std::size_t &end) const;
    void read_more();
    const char *terminate_piece(std::size_t start, std::size_t end);
    void restore_terminated_byte();

    int fd_;
    std::size_t limit_;
    bool at_end_ = false;
    bool read_failed_ = false;
    std::size_t begin_ = 0;        // start of the first piece still needed
    std::size_t search_from_ = 0;  // where the anchor search resumes
    std::size_t end_ = 0;          // end of the bytes read
    std::size_t terminated_at_ = 0;
    char terminated_byte_ = '\0';  // what the piece's terminator covers
    char *block_ = nullptr;        // kStorageBlockSize bytes and a terminator
};

StorageScanner::StorageScanner(int fd, int limit) : fd_(fd), limit_(static_cast<std::size_t>(limit)) {
    // No memory, or no way back to the start, counts as a file that can't
    // be read.
    if (lseek(fd_, 0, SEEK_SET) != 0) return;
    block_ = static_cast<char *>(std::malloc(kStorageBlockSize + 1));
}

StorageScanner::~StorageScanner() { std::free(block_); }

// Keeps the bytes from begin_ on and appends what the file has next. A
// signal interrupting the read is no end of file: the read is tried again,
// and a regular file always makes progress. Any other error ends the scan,
// and whatever piece it cut short is never examined.
void StorageScanner::read_more() {
    if (at_end_) return;
    SELVAR_CHECK(begin_ <= search_from_ && search_from_ <= end_ && end_ - begin_ < kStorageBlockSize);
    std::memmove(block_, block_ + begin_, end_ - begin_);
    end_ -= begin_;
    search_from_ -= begin_;
    begin_ = 0;
    ssize_t got;
    do {
        got = read(fd_, block_ + end_, kStorageBlockSize - end_);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        at_end_ = true;
        read_failed_ = got < 0;
        return;
    }
    end_ += static_cast<std::size_t>(got);
}

// Pieces begin after a line end and every `limit` characters along a line;
// begin_ is always the start of a piece. The line end is looked for over
// the whole stretch at once: a file without line ends must not be walked
// back byte by byte.
std::size_t StorageScanner::piece_start_of(std::size_t position) const {
    const void *line_end = memrchr(block_ + begin_, '\n', position - begin_);
    std::size_t start = line_end != nullptr ? static_cast<std::size_t>(static_cast<const char *>(line_end) - block_) + 1
                                            : begin_;
    // Stepping, not dividing: ARMv7-A has no divide instruction, and the
    // library routine for it would weigh more than this whole file.
    while (position - start >= limit_) start += limit_;
    return start;
}

// False when the piece runs past the bytes read and the file goes on, or
// when a read error cut it short.
bool StorageScanner::piece_end_of(std::size_t start, std::size_t &end) const {
    const std::size_t longest = start + limit_;
    const std::size_t available = (longest < end_ ? longest : end_) - start;
    const void *line_end = std::memchr(block_ + start, '\n', available);
    if (line_end != nullptr) {
        end = static_cast<std::size_t>(static_cast<const char *>(line_end) - block_) + 1;
        return true;
    }
    if (longest <= end_ || (at_end_ && !read_failed_)) {
        end = longest <= end_ ? longest : end_;
        return true;
    }
    return false;
}

// A piece is cut out of the block without a copy: its end is overwritten
// with a NUL, and the byte is put back before the block is touched again.
const char *StorageScanner::terminate_piece(std::size_t start, std::size_t end) {
    terminated_at_ = end;
    terminated_byte_ = block_[end];
    block_[end] = '\0';
    return block_ + start;
}

void StorageScanner::restore_terminated_byte() { block_[terminated_at_] = terminated_byte_; }

const char *StorageScanner::next_piece_with(const char *anchor, std::size_t anchor_length) {
    restore_terminated_byte();
    if (anchor_length == 0) return nullptr;
    for (;;) {
        const void *hit = memmem(block_ + search_from_, end_ - search_from_, anchor, anchor_length);
        if (hit == nullptr) {
            if (at_end_) return nullptr;
            // The anchor may begin in the last anchor_length - 1 bytes and
            // go on in what comes next: keep the piece those bytes are in.
            const std::size_t tail = end_ - search_from_ < anchor_length ? search_from_ : end_ - (anchor_length - 1);
            begin_ = piece_start_of(tail);
            search_from_ = tail;
            read_more();
            continue;
        }
        const std::size_t position = static_cast<std::size_t>(static_cast<const char *>(hit) - block_);
        const std::size_t start = piece_start_of(position);
        std::size_t end;
        if (!piece_end_of(start, end)) {
            if (at_end_) return nullptr;  // cut short by a read error
            begin_ = start;
            search_from_ = position;
            read_more();
            continue;
        }
        const void *nul = std::memchr(block_ + start, '\0', end - start);
        const std::size_t visible = nul != nullptr ? static_cast<std::size_t>(static_cast<const char *>(nul) - block_)
                                                   : end;
        // Later hits in this piece lie no earlier in its visible text.
        begin_ = end;
        search_from_ = end;
        if (position + anchor_length <= visible) return terminate_piece(start, visible);
    }
}

}  // namespace

StorageFile::~StorageFile() {
    if (fd_ >= 0) close(fd_);
}

bool StorageFile::open_once() {
    if (tried_) return fd_ >= 0;
    tried_ = true;
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it has no
    // effect on the regular file that is actually read.
    fd_ = open(kStorageFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    struct stat status;
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd_);
        fd_ = -1;
    }
    return fd_ >= 0;
}

bool StorageFile::scan(int limit, const char *anchor, bool (*accept)(const char *piece, void *context), void *context) {
    const std::size_t anchor_length = std::strlen(anchor);
    SELVAR_CHECK(limit > 0 && static_cast<std::size_t>(limit) < kStorageBlockSize / 2 &&
                 anchor_length < kStorageBlockSize / 2);
    if (!open_once()) return false;
    StorageScanner scanner(fd_, limit);
    if (!scanner.is_ready()) return false;
    while (const char *piece = scanner.next_piece_with(anchor, anchor_length)) {
        if (accept(piece, context)) return true;
    }
    return false;
}

}  // namespace selvar
