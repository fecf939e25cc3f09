// The lookups that one exported call chains together, each handed the
// call's storage file so that every scan of the call reads one version.
#pragma once

namespace selvar {

class StorageFile;

// get_device_id_from_vxcloud: "did" in the device list, else the storage
// file's id, into dst (len > 0); dst is left alone when neither has one.
void look_up_device_id(const char *mac, char *dst, int len, StorageFile &storage);

// get_device_name_from_vxcloud.
void look_up_device_name(const char *mac, char *dst, int len, StorageFile &storage);

}  // namespace selvar
