#include "lookups.h"

#include "selvar.h"

#include <stdio.h>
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

int parse_octets(const char *text, unsigned char octets[6]) {
    unsigned values[6];
    char tail;
    if (strlen(text) != 17 || sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2],
                                     &values[3], &values[4], &values[5], &tail) != 6)
        return 0;
    for (int i = 0; i < 6; ++i) octets[i] = (unsigned char)values[i];
    return 1;
}
