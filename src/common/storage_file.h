// The agent's storage file, read piece by piece: a piece is one line with its
// terminator or, for a line longer than the reader's limit, the next part of
// that line. Each piece is examined on its own; nothing else of the file's
// structure is assumed.
#pragma once

#include "handles.h"

#include <cstdio>

namespace selvar {

// Opens the storage file afresh for one scan, or null. Only a regular file
// is read: a FIFO in its place would block the caller, a device might never
// end.
File open_storage_file();

// Reads pieces of at most size - 1 characters into `piece` and calls
// visit(piece) on each until it returns true. True when a piece was
// accepted; false at end of file, on a read error, or when the file can't be
// opened.
template <typename Visit>
bool scan_storage_file(char *piece, int size, Visit visit) {
    const File file = open_storage_file();
    if (!file) return false;
    while (std::fgets(piece, size, file.get())) {
        if (visit(static_cast<const char *>(piece))) return true;
    }
    return false;
}

}  // namespace selvar
