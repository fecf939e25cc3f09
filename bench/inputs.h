// Deterministic inputs of realistic shape: device lists and storage files.
#pragma once

#include <string>

namespace bench {

// MAC text of device `index`: small letters, as the agent writes them.
std::string mac_of(int index);

// A device list of `devices` records, each with two or three "macs", the
// members the lookups read and a dozen others. Device `devices - 1` is the
// last one in the list.
std::string device_list(int devices);

// A storage file of about `lines` lines for devices 0.. in the layout the
// library reads; the last device's id line and attribute lines come last.
std::string storage_file(int lines);
int storage_devices(int lines);

// MAC text of storage-file device `index`: no device of the list has it.
std::string storage_mac_of(int index);

// The id the storage file gives device `index`.
std::string storage_id_of(int index);

}  // namespace bench
