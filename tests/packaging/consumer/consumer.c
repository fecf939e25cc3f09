/* SPDX-FileCopyrightText: 2026 the selvar authors */
/* SPDX-License-Identifier: MIT */
/* A program that uses the library as a firmware daemon would: it links
 * cJSON through the library's link interface, and the agent's and the
 * router's functions come from the firmware's libraries, or from the
 * program itself (platform.c, compiled in: the declarations of
 * selvar/outside.h keep its definitions visible to the loader under
 * -fvisibility=hidden). Exit status 0 when the library answered right. */
#include <selvar.h>

#include <stdio.h>
#include <string.h>

int main(void) {
    /* A lookup: the agent's id of a device, by its MAC. */
    char id[64] = "";
    get_device_id_from_vxcloud("aa:bb:cc:dd:ee:01", id, sizeof id);
    if (strcmp(id, "id-1") != 0) {
        fprintf(stderr, "consumer: wrong answer '%s'\n", id);
        return 1;
    }
    /* A report: the device's id, its name and "traffic allowed" to the portal. */
    if (update_device_info_to_selvar_portal("aa:bb:cc:dd:ee:01", "Laptop", 1) != 0) {
        fprintf(stderr, "consumer: the report could not be built\n");
        return 1;
    }
    printf("consumer: the library answered id-1 and sent the report\n");
    return 0;
}
