// The agent's device list, whatever its text: through the member lookup
// for several keys and the record walk.
#include "outside.h"
#include "selvar.h"

#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::silence_stdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    fuzz::set_device_list(text);
    // Small buffers find cut copies, a large one the padding.
    const int len = size > 0 ? 1 + data[0] % 40 : 16;
    const char *keys[] = {"did", "display_name", "device_ok", "device_os_version", "macs", "mac", ""};
    const char *macs[] = {"aa:bb:cc:dd:ee:01", "00:0b:ff:a0:01:10", ""};
    for (const char *mac : macs) {
        for (const char *key : keys) {
            char dst[48];
            std::memset(dst, '#', sizeof dst);
            get_device_info_from_vxApi(mac, dst, len, key);
            if (dst[len] != '#') __builtin_trap();  // written past len
        }
    }
    char name[8] = "";
    get_device_name_from_vxcloud("aa:bb:cc:dd:ee:01", name, sizeof name);
    cJSON *devices = cJSON_Parse(text.c_str());
    for (const char *mac : macs) get_devJson_obj_by_mac(mac, devices);
    cJSON_Delete(devices);
    return 0;
}
