// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The agent's storage file, read piece by piece: a piece is one line with
// its terminator or, for a line longer than the reader's limit, the next
// `limit` characters of that line, exactly as fgets with a buffer of
// limit + 1 bytes cuts it. Each piece is examined on its own, as C text, so
// a NUL byte ends what can be seen of it.
//
// The file is read in blocks; an anchor text that every qualifying piece
// must contain is searched over whole blocks at once, and only the pieces
// that hold it are cut out and examined. That keeps a scan near the cost of
// reading the file, however many lines it has.
#pragma once

namespace selvar {

// The storage file as one exported call sees it. It is opened at the
// call's first scan and stays open for the call's later scans, each of which
// reads it again from its start: an atomic replacement of the file between
// two scans of one call (the id, then an attribute) can't mix two versions
// in one answer. A file that can't be opened stays so for the whole call.
class StorageFile {
public:
    StorageFile() = default;
    ~StorageFile();
    StorageFile(const StorageFile &) = delete;
    StorageFile &operator=(const StorageFile &) = delete;

    // Calls accept(piece, context) on each piece of at most `limit`
    // characters (511 at most) that contains `anchor`, in file order, until
    // it returns true; the piece is NUL-terminated. True when a piece was
    // accepted; false when none was, or when the file can't be read. Only
    // a regular file is read: a FIFO in its place would block the caller, a
    // device might never end.
    bool scan(int limit, const char *anchor, bool (*accept)(const char *piece, void *context), void *context);

private:
    bool open_once();

    int fd_ = -1;
    bool tried_ = false;
};

}  // namespace selvar
