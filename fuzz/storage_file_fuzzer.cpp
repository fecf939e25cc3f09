// The agent's storage file, whatever its contents, laid at its real path in
// the private /opt: through the id scan and every storage reader.
#include "outside.h"
#include "selvar.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const char kStorage[] = "/opt/vorlex/etc/storage.data";
const char kMac[] = "00:0b:ff:a0:01:10";

// The scans as plainly as they can be written: fgets, strstr, sscanf. The
// library's block scanner must agree with them on every input.
bool reference_id(char (&id)[512]) {
    std::FILE *file = std::fopen(kStorage, "r");
    char piece[512];
    bool found = false;
    while (!found && std::fgets(piece, sizeof piece, file)) {
        found = std::strstr(piece, kMac) && std::strstr(piece, "macs") &&
                std::sscanf(piece, "/%*[^/]/%511[^/]", id) == 1;
    }
    std::fclose(file);
    return found;
}

bool reference_attribute(const char *id, const char *storage_key, char *dst, int len) {
    char key[9 + 256];
    std::snprintf(key, sizeof key, "/devices/%.255s", id);
    std::FILE *file = std::fopen(kStorage, "r");
    char piece[256];
    bool found = false;
    while (!found && std::fgets(piece, 255, file)) {
        const char *bar = std::strstr(piece, key) && std::strstr(piece, storage_key) ? std::strchr(piece, '|') : nullptr;
        if (bar != nullptr) {
            std::strncpy(dst, bar + 1, static_cast<size_t>(len));
            dst[len - 1] = '\0';
            found = true;
        }
    }
    std::fclose(file);
    return found;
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

    const unsigned char octets[6] = {0x00, 0x0b, 0xff, 0xa0, 0x01, 0x10};
    char id[512] = "";
    char expected_id[512] = "";
    const int found = get_device_id_from_vxStorage(octets, id);
    if (found != reference_id(expected_id) || std::strcmp(id, expected_id) != 0) __builtin_trap();
    if (found == 1 && id[0] == '\0') __builtin_trap();

    using Lookup = int (*)(const char *, char *, int);
    const std::pair<Lookup, const char *> readers[] = {
        {get_device_vendor_from_vxStorage, "device_manufacturer="}, {get_device_model_from_vxStorage, "device_model="},
        {get_device_type_from_vxStorage, "device_type="},           {get_device_name_from_vxStorage, "display_name="},
        {get_device_os_from_vxStorage, "device_os="}};
    const int len = size > 0 ? 1 + data[size - 1] % 64 : 32;
    for (const auto &reader : readers) {
        char value[80];
        std::memset(value, '#', sizeof value);
        const int got = reader.first(kMac, value, len);
        if (value[len] != '#' || value[len - 1] != '\0') __builtin_trap();
        char expected[80];
        std::memset(expected, 0, sizeof expected);
        const int want = found == 1 && reference_attribute(expected_id, reader.second, expected, len) ? 1 : 0;
        if (got != want || std::memcmp(value, expected, static_cast<size_t>(len)) != 0) __builtin_trap();
    }
    char small[4] = "";
    get_device_id_from_vxcloud("00:0B:FF:A0:01:10", small, sizeof small);
    update_device_info_to_selvar_portal("00:0b:ff:a0:01:10", nullptr, -1);
    return 0;
}
