// The agent's storage file, whatever its contents, laid at its real path in
// the private /opt: through the id scan and every storage reader.
#include "outside.h"
#include "selvar.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
const char kStorage[] = "/opt/vorlex/etc/storage.data";
}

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
    char id[512];
    std::memset(id, 0, sizeof id);
    if (get_device_id_from_vxStorage(octets, id) == 1 && id[0] == '\0') __builtin_trap();

    using Lookup = int (*)(const char *, char *, int);
    const Lookup readers[] = {get_device_vendor_from_vxStorage, get_device_model_from_vxStorage,
                              get_device_type_from_vxStorage, get_device_name_from_vxStorage,
                              get_device_os_from_vxStorage};
    const int len = size > 0 ? 1 + data[size - 1] % 64 : 32;
    for (const Lookup reader : readers) {
        char value[80];
        std::memset(value, '#', sizeof value);
        reader("00:0b:ff:a0:01:10", value, len);
        if (value[len] != '#' || value[len - 1] != '\0') __builtin_trap();
    }
    char small[4] = "";
    get_device_id_from_vxcloud("00:0B:FF:A0:01:10", small, sizeof small);
    update_device_info_to_selvar_portal("00:0b:ff:a0:01:10", nullptr, -1);
    return 0;
}
