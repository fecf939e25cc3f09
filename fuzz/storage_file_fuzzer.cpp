// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The agent's storage file, whatever its contents, laid at its real path in
// the private /opt: through the id scan and every storage reader.
#include "outside.h"
#include "platform_faults.h"
#include "selvar.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const char kStorage[] = "/opt/vorlex/etc/storage.data";
const char kMac[] = "00:0b:ff:a0:01:10";

// The scans as plainly as they can be written: fgets, strstr, sscanf. The
// library's block scanner must agree with them on every input, and with a
// read error at byte `fault` of the file: fgets then gives no piece that the
// error cut short, so only pieces complete before it are examined.
constexpr long kNoFault = -1;

struct PieceReader {
    std::FILE *file;
    long size;
    long fault;

    // The next piece of at most `limit` characters that the error left
    // whole; false at end of file or at the fault.
    bool next(char *piece, int limit) {
        const long start = std::ftell(file);
        if (!std::fgets(piece, limit + 1, file)) return false;
        const long end = std::ftell(file);
        if (fault == kNoFault) return true;
        const bool ends_itself = end - start == limit || piece[end - start - 1] == '\n';
        return ends_itself ? end <= fault : size < fault;
    }
};

PieceReader open_storage(long fault) {
    std::FILE *file = std::fopen(kStorage, "r");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    return {file, size, fault};
}

bool reference_id(char (&id)[512], long fault) {
    PieceReader reader = open_storage(fault);
    char piece[512];
    bool found = false;
    while (!found && reader.next(piece, 511)) {
        found = std::strstr(piece, kMac) && std::strstr(piece, "macs") &&
                std::sscanf(piece, "/%*[^/]/%511[^/]", id) == 1;
    }
    std::fclose(reader.file);
    return found;
}

bool reference_attribute(const char *id, const char *storage_key, char *dst, int len, long fault) {
    char key[9 + 256];
    std::snprintf(key, sizeof key, "/devices/%.255s", id);
    PieceReader reader = open_storage(fault);
    char piece[256];
    bool found = false;
    while (!found && reader.next(piece, 254)) {
        const char *bar = std::strstr(piece, key) && std::strstr(piece, storage_key) ? std::strchr(piece, '|')
                                                                                     : nullptr;
        if (bar != nullptr) {
            std::strncpy(dst, bar + 1, static_cast<size_t>(len));
            dst[len - 1] = '\0';
            found = true;
        }
    }
    std::fclose(reader.file);
    return found;
}

using Lookup = int (*)(const char *, char *, int);
const std::pair<Lookup, const char *> kReaders[] = {{get_device_vendor_from_vxStorage, "device_manufacturer="},
                                                    {get_device_model_from_vxStorage, "device_model="},
                                                    {get_device_type_from_vxStorage, "device_type="},
                                                    {get_device_name_from_vxStorage, "display_name="},
                                                    {get_device_os_from_vxStorage, "device_os="}};
constexpr int kReaderCount = sizeof kReaders / sizeof kReaders[0];

// What the id scan and the five readers answer.
struct Answers {
    int found = 0;
    char id[512] = "";
    int got[kReaderCount] = {};
    char value[kReaderCount][80] = {};
};

Answers ask_library(int len) {
    const unsigned char octets[6] = {0x00, 0x0b, 0xff, 0xa0, 0x01, 0x10};
    Answers answers;
    answers.found = get_device_id_from_vxStorage(octets, answers.id);
    if (answers.found == 1 && answers.id[0] == '\0') __builtin_trap();
    for (int i = 0; i < kReaderCount; ++i) {
        char *value = answers.value[i];
        std::memset(value, '#', sizeof answers.value[i]);
        answers.got[i] = kReaders[i].first(kMac, value, len);
        if (value[len] != '#' || value[len - 1] != '\0') __builtin_trap();
        std::memset(value + len, 0, sizeof answers.value[i] - static_cast<size_t>(len));
    }
    return answers;
}

Answers ask_reference(int len, long fault) {
    Answers answers;
    answers.found = reference_id(answers.id, fault) ? 1 : 0;
    for (int i = 0; i < kReaderCount; ++i) {
        answers.got[i] = answers.found == 1 &&
                                 reference_attribute(answers.id, kReaders[i].second, answers.value[i], len, fault)
                             ? 1
                             : 0;
    }
    return answers;
}

void expect_same(const Answers &got, const Answers &want) {
    if (got.found != want.found || std::strcmp(got.id, want.id) != 0) __builtin_trap();
    for (int i = 0; i < kReaderCount; ++i) {
        if (got.got[i] != want.got[i] || std::memcmp(got.value[i], want.value[i], sizeof got.value[i]) != 0)
            __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::require_private_mounts();
    fuzz::silence_stdout();
    mkdir("/opt/vorlex", 0755);
    mkdir("/opt/vorlex/etc", 0755);
    // The device list knows nothing: every id comes from the file.
    fuzz::set_device_list("[]");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::FILE *file = std::fopen(kStorage, "wb");
    if (file == nullptr) __builtin_trap();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const int len = size > 0 ? 1 + data[size - 1] % 64 : 32;
    expect_same(ask_library(len), ask_reference(len, kNoFault));

    // The same file with a read error, then with a signal, at a byte the
    // input's end chooses (the file's end and just past it included).
    const long fault = size >= 3 ? (data[size - 3] << 8 | data[size - 2]) % static_cast<long>(size + 2) : 0;
    faults_fail_reads(kStorage, fault, EIO, 0);
    const Answers failed = ask_library(len);
    faults_clear();
    expect_same(failed, ask_reference(len, fault));
    faults_fail_reads(kStorage, fault, EINTR, 1);
    const Answers interrupted = ask_library(len);
    faults_clear();
    expect_same(interrupted, ask_reference(len, kNoFault));

    char small[4] = "";
    get_device_id_from_vxcloud("00:0B:FF:A0:01:10", small, sizeof small);
    update_device_info_to_selvar_portal("00:0b:ff:a0:01:10", nullptr, -1);
    return 0;
}
