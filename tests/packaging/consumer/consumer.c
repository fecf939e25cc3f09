/* A program that uses the library as a firmware daemon would: it provides
 * the agent's and the router's functions itself (here, fixed answers;
 * declared by selvar/outside.h, so they stay visible to the loader under
 * -fvisibility=hidden) and links cJSON through the library's link
 * interface. Exit status 0 when the library answered right. */
#include <selvar.h>
#include <selvar/outside.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char list[] = "[{\"did\": \"id-1\", \"macs\": [{\"mac\": \"aa:bb:cc:dd:ee:01\"}]}]";

int vx_box_get_devices(int scope, char **devices) {
    (void)scope;
    *devices = malloc(sizeof list);
    if (*devices == NULL) return -1;
    memcpy(*devices, list, sizeof list);
    return 0;
}
int vx_box_set_device_online_status(const char *document) { return document != NULL ? 0 : -1; }
int vx_box_set_device_info(const char *document) { return document != NULL ? 0 : -1; }
int json_init(const char *path) { return path != NULL ? 0 : -1; }
int json_get_device_value(int device, const char *key, char *buf, int size) {
    (void)device, (void)key, (void)buf, (void)size;
    return -1;
}
int json_exit(void) { return 0; }
int load_ac_mac_list(void) { return 0; }
int get_mac_status(const char *mac) { return mac != NULL; }

int main(void) {
    char id[16] = "";
    if (get_device_info_from_vxApi("aa:bb:cc:dd:ee:01", id, sizeof id, "did") != 1 || strcmp(id, "id-1") != 0) {
        fprintf(stderr, "consumer: wrong answer '%s'\n", id);
        return 1;
    }
    printf("consumer: the library answered id-1\n");
    return 0;
}
