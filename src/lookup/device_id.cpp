// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The device id: "did" in the device list, else the second path element of
// the storage file's first line that carries the MAC text and "macs".
#include "common/cancel_held.h"
#include "common/mac.h"
#include "common/text.h"
#include "lookup/storage/storage_file.h"
#include "lookup/storage/storage_lines.h"
#include "lookups.h"
#include "rules/limits.h"
#include "selvar.h"

#include <cstring>

namespace selvar {
namespace {

// 511 characters hold any id line the agent writes; a longer line is
// examined in parts, each on its own.
constexpr int kIdPieceSize = SELVAR_ID_PIECE_LIMIT + 1;
static_assert(kIdPieceSize == 512, "the id line's format below reads 511 characters");

struct IdScan {
    char mac_text[kMacTextSize];
    char id[kIdPieceSize];
};

bool read_id_line(const char *piece, void *context) {
    IdScan &scan = *static_cast<IdScan *>(context);
    return read_id_of(piece, scan.mac_text, scan.id);
}

// The first id line's id into scan.id; false when the file has none.
bool scan_for_id(const unsigned char *octets, IdScan &scan, StorageFile &storage) {
    format_mac(octets, scan.mac_text);
    // Every id line carries the MAC text: it is what the scan looks for.
    return storage.scan(kIdPieceSize - 1, scan.mac_text, read_id_line, &scan);
}

}  // namespace

void look_up_device_id(CallSources &sources, char *dst, int len) {
    if (copy_list_member(sources.list, "did", dst, len) == 1) return;
    unsigned char octets[6];
    if (!parse_mac(sources.mac, octets)) return;
    // The scan holds up to 512 bytes; the caller's buffer may be smaller.
    IdScan scan;
    if (scan_for_id(octets, scan, sources.storage)) copy_bounded(dst, len, scan.id);
}

}  // namespace selvar

using namespace selvar;

extern "C" int get_device_id_from_vxStorage(const unsigned char *mac, char *dst) {
    if (mac == nullptr || dst == nullptr) return 0;
    const CancelHeld held;
    IdScan scan;
    StorageFile storage;
    if (!scan_for_id(mac, scan, storage)) return 0;
    // sscanf fills at least one character, so a found id is never empty.
    std::memcpy(dst, scan.id, std::strlen(scan.id) + 1);
    return 1;
}

extern "C" int get_device_id_from_vxcloud(const char *mac, char *dst, int len) {
    if (mac == nullptr || dst == nullptr || len <= 0) return 0;
    const CancelHeld held;
    CallSources sources(mac);
    look_up_device_id(sources, dst, len);
    return 0;
}
