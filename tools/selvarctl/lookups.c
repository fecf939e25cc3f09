#include "lookups.h"

#include "selvar.h"

#include <ctype.h>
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
    for (int i = 0; i < 17; ++i) {
        const int ok = i % 3 == 2 ? text[i] == ':' : isxdigit((unsigned char)text[i]) != 0;
        if (!ok) return 0;
    }
    return text[17] == '\0';
}

static int hex_digit(char digit) {
    return isdigit((unsigned char)digit) ? digit - '0' : tolower((unsigned char)digit) - 'a' + 10;
}

int parse_octets(const char *text, unsigned char octets[6]) {
    if (!is_mac_text(text)) return 0;
    for (int i = 0; i < 6; ++i) octets[i] = (unsigned char)(hex_digit(text[3 * i]) * 16 + hex_digit(text[3 * i + 1]));
    return 1;
}
