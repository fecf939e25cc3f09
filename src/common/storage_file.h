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

namespace selvar {

// Opens the storage file afresh and calls accept(piece, context) on each
// piece of at most `limit` characters (511 at most) that contains `anchor`,
// in file order, until it returns true; the piece is NUL-terminated. True
// when a piece was accepted; false when none was, or when the file can't be
// opened. Only a regular file is read: a FIFO in its place would block the
// caller, a device might never end.
bool scan_storage_file(int limit, const char *anchor, bool (*accept)(const char *piece, void *context),
                       void *context);

}  // namespace selvar
