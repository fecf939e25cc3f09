#include "lookups.h"

#include "../../src/common/mac_text.h"
#include "selvar.h"

#include <string.h>

const struct attribute attributes[ATTRIBUTE_COUNT] = {
    {"name", "display_name", "display_name=", get_device_name_from_vxStorage, get_device_name_from_vxcloud},
    {"os", "device_ok", "device_os=", get_device_os_from_vxStorage, get_device_os_from_vxcloud},
    {"type", "device_type", "device_type=", get_device_type_from_vxStorage, get_device_type_from_vxcloud},
    {"vendor", "device_manufacturer", "device_manufacturer=", get_device_vendor_from_vxStorage,
     get_device_vendor_from_vxcloud},
    {"model", "device_os_version", "device_model=", get_device_model_from_vxStorage, get_device_model_from_vxcloud},
};

const struct attribute *find_attribute(const char *name) {
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i) {
        if (strcmp(attributes[i].name, name) == 0) return &attributes[i];
    }
    return NULL;
}

int is_mac_text(const char *text) {
    unsigned char octets[6];
    return parse_octets(text, octets);
}

int parse_octets(const char *text, unsigned char octets[6]) { return selvar_parse_mac_text(text, octets); }
