// The agent's storage file, read piece by piece: a piece is one line with
// its terminator or, for a line longer than the reader's limit, the next
// `limit` characters of that line, exactly as fgets with a buffer of
// limit + 1 bytes cuts it. Each piece is examined on its own, as C text, so
// a NUL byte ends what can be seen of it.
//
// The file is opened afresh for each scan and read in blocks; an anchor text
// that every qualifying piece must contain is searched over whole blocks at
// once, and only the pieces that hold it are cut out and examined. That
// keeps a scan near the cost of reading the file, however many lines it has.
#pragma once

#include <cstddef>

namespace selvar {

constexpr int kStorageBlockSize = 8192;
constexpr int kLargestPiece = 511;

class StorageScanner {
public:
    // Opens the storage file for one scan; pieces of at most `limit`
    // characters (limit <= kLargestPiece). Only a regular file is read: a
    // FIFO in its place would block the caller, a device might never end.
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
    bool read_more();

    int fd_ = -1;
    std::size_t limit_;
    bool at_end_ = false;
    std::size_t begin_ = 0;        // start of the first piece still needed
    std::size_t search_from_ = 0;  // where the anchor search resumes
    std::size_t end_ = 0;          // end of the bytes read
    char block_[kStorageBlockSize];
};

// Calls accept(piece, context) on each piece that contains `anchor`, in
// file order, until it returns true. True when a piece was accepted; false
// when none was, or when the file can't be opened.
bool scan_storage_file(int limit, const char *anchor, bool (*accept)(const char *piece, void *context),
                       void *context);

}  // namespace selvar
