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
    char id[16] = "";
    if (get_device_info_from_vxApi("aa:bb:cc:dd:ee:01", id, sizeof id, "did") != 1 || strcmp(id, "id-1") != 0) {
        fprintf(stderr, "consumer: wrong answer '%s'\n", id);
        return 1;
    }
    printf("consumer: the library answered id-1\n");
    return 0;
}
