// The router platform's device-table reader. Resolved from the host process.
#pragma once

extern "C" {

int json_init(const char *path);
// Copies the value of `key` for `device` into `buf` as text of at most
// size - 1 characters, or leaves `buf` as it was.
int json_get_device_value(int device, const char *key, char *buf, int size);
int json_exit(void);
}

namespace selvar {

constexpr const char kDeviceTable[] = "/tmp/devices.json";

}  // namespace selvar
