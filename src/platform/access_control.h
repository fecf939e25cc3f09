// The router platform's access control. Resolved from the host process.
#pragma once

extern "C" {

int load_ac_mac_list(void);
// 1 when the device's traffic is allowed, 0 when it is blocked; any other
// answer means the list does not say.
int get_mac_status(const char *mac);
}
