// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Deterministic inputs of realistic shape: device lists and storage files.
#pragma once

#include <cstddef>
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

// Hostile device lists of about `bytes` bytes, for the absent-MAC test:
// one record whose name is "aa:aa:aa:..." (occurrences of the MAC
// aa:aa:aa:aa:aa:aa overlapping all along, never between quotes), and one
// string that is a run of "a" (searched for with a MAC of thousands of "a"),
// and strings that each begin with aa:aa:aa:aa:aa:aa and go on (the
// test's slowest shape: a search and a step to the next quote for each).
std::string overlapping_mac_list(std::size_t bytes);
std::string run_of_a_list(std::size_t bytes);
std::string mac_prefixed_strings_list(std::size_t bytes);
// Strings of `mac_length` - 1 "a" and an "x", searched for with a MAC
// argument of `mac_length` "a": a near miss at every string.
std::string near_miss_strings_list(std::size_t bytes, std::size_t mac_length);

// Storage files of `bytes` bytes in shapes that hold no id line: no line
// end at all, lines of 100 bytes. (The third shape, NUL bytes, is a hole.)
std::string storage_without_line_ends(std::size_t bytes);
std::string storage_of_short_lines(std::size_t bytes);

}  // namespace bench
