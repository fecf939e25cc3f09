#include "storage_file.h"

#include "../platform/agent.h"

#include <cstring>
#include <fcntl.h>
#include <string.h>  // memmem
#include <sys/stat.h>
#include <unistd.h>

namespace selvar {
namespace {

constexpr std::size_t kStorageBlockSize = 8192;
constexpr int kLargestPiece = 511;

class StorageScanner {
public:
    // Opens the storage file for one scan; pieces of at most `limit`
    // characters (limit <= kLargestPiece).
    explicit StorageScanner(int limit);
    ~StorageScanner();
    StorageScanner(const StorageScanner &) = delete;
    StorageScanner &operator=(const StorageScanner &) = delete;

    bool is_open() const { return fd_ >= 0; }

    // The next piece, in file order, whose visible text contains `anchor`,
    // copied NUL-terminated into `piece` (limit + 1 bytes). False at end of
    // file or on a read error.
    bool next_piece_with(const char *anchor, std::size_t anchor_length, char *piece);

private:
    std::size_t piece_start_of(std::size_t position) const;
    bool piece_end_of(std::size_t start, std::size_t &end) const;
    void read_more();

    int fd_ = -1;
    std::size_t limit_;
    bool at_end_ = false;
    std::size_t begin_ = 0;        // start of the first piece still needed
    std::size_t search_from_ = 0;  // where the anchor search resumes
    std::size_t end_ = 0;          // end of the bytes read
    char block_[kStorageBlockSize];
};

StorageScanner::StorageScanner(int limit) : limit_(static_cast<std::size_t>(limit)) {
    // O_NONBLOCK keeps open() from waiting for a writer on a FIFO; it has no
    // effect on the regular file that is actually read.
    fd_ = open(kStorageFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    struct stat status;
    if (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd_);
        fd_ = -1;
    }
}

StorageScanner::~StorageScanner() {
    if (fd_ >= 0) close(fd_);
}

// Keeps the bytes from begin_ on and appends what the file has next.
void StorageScanner::read_more() {
    if (at_end_) return;
    std::memmove(block_, block_ + begin_, end_ - begin_);
    end_ -= begin_;
    search_from_ -= begin_;
    begin_ = 0;
    const ssize_t got = read(fd_, block_ + end_, sizeof block_ - end_);
    if (got <= 0) {  // end of file, or an error, which ends the scan as it ends fgets
        at_end_ = true;
        return;
    }
    end_ += static_cast<std::size_t>(got);
}

// Pieces begin after a line end and every `limit` characters along a line;
// begin_ is always the start of a piece.
std::size_t StorageScanner::piece_start_of(std::size_t position) const {
    std::size_t start = position;
    while (start > begin_ && block_[start - 1] != '\n') --start;
    // Stepping, not dividing: ARMv7-A has no divide instruction, and the
    // library routine for it would weigh more than this whole file.
    while (position - start >= limit_) start += limit_;
    return start;
}

// False when the piece runs past the bytes read and the file goes on.
bool StorageScanner::piece_end_of(std::size_t start, std::size_t &end) const {
    const std::size_t longest = start + limit_;
    const std::size_t available = (longest < end_ ? longest : end_) - start;
    const void *line_end = std::memchr(block_ + start, '\n', available);
    if (line_end != nullptr) {
        end = static_cast<std::size_t>(static_cast<const char *>(line_end) - block_) + 1;
        return true;
    }
    if (longest <= end_ || at_end_) {
        end = longest <= end_ ? longest : end_;
        return true;
    }
    return false;
}

bool StorageScanner::next_piece_with(const char *anchor, std::size_t anchor_length, char *piece) {
    if (anchor_length == 0) return false;
    for (;;) {
        const void *hit = memmem(block_ + search_from_, end_ - search_from_, anchor, anchor_length);
        if (hit == nullptr) {
            if (at_end_) return false;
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
            begin_ = start;
            search_from_ = position;
            read_more();
            continue;
        }
        const void *nul = std::memchr(block_ + start, '\0', end - start);
        const std::size_t visible = nul != nullptr ? static_cast<std::size_t>(static_cast<const char *>(nul) - block_) : end;
        // Later hits in this piece lie no earlier in its visible text.
        begin_ = end;
        search_from_ = end;
        if (position + anchor_length <= visible) {
            std::memcpy(piece, block_ + start, visible - start);
            piece[visible - start] = '\0';
            return true;
        }
    }
}

}  // namespace

bool scan_storage_file(int limit, const char *anchor, bool (*accept)(const char *piece, void *context),
                       void *context) {
    StorageScanner scanner(limit);
    if (!scanner.is_open()) return false;
    const std::size_t anchor_length = std::strlen(anchor);
    char piece[kLargestPiece + 1];
    while (scanner.next_piece_with(anchor, anchor_length, piece)) {
        if (accept(piece, context)) return true;
    }
    return false;
}

}  // namespace selvar
