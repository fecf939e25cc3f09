// The security agent's client library. Resolved from the host process at
// load time; this library does not name it as needed.
#pragma once

extern "C" {

// Sets *devices to the device list (NUL-terminated JSON text, heap memory the
// caller frees) and returns 0 on success. The text may be left behind on
// failure too, so the caller frees whatever non-null pointer it gets back.
int vx_box_get_devices(int scope, char **devices);

// Take one JSON document each; the agent does not keep the pointer.
int vx_box_set_device_online_status(const char *document);
int vx_box_set_device_info(const char *document);
}

namespace selvar {

// Where the agent's installation keeps what we read.
constexpr const char kStorageFile[] = "/opt/vorlex/etc/storage.data";
constexpr const char kLeaseLink[] = "/opt/vorlex/bin/vxleases";
constexpr const char kRouterFedLeases[] = "vxleases-ov";

}  // namespace selvar
