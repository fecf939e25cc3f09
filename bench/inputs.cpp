// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
#include "inputs.h"

#include <cstdio>

namespace bench {

std::string mac_of(int index) {
    // Seventeen characters and the NUL. The index's low 24 bits fill bytes three to five, so 300
    // gives 3c:22:00:01:2c:01, and indexes 2^24 apart share a MAC.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", 0x3c, 0x22, (index >> 16) & 0xff,
                  (index >> 8) & 0xff, index & 0xff, 0x01);
    return text;
}

static std::string second_mac_of(int index, int which) {
    std::string mac = mac_of(index);
    // Replaces the last digit: `which` 1 ends the MAC in 02 and 2 ends it in 03, beside the 01 of
    // mac_of().
    mac[16] = static_cast<char>('1' + which);
    return mac;
}

std::string storage_mac_of(int index) {
    std::string mac = mac_of(index);
    // The ending 55 keeps these apart from the list's MACs, which end in 01, 02 or 03.
    mac[15] = '5';
    mac[16] = '5';
    return mac;
}

// Adding 100000 keeps the number at six digits, and so the ids at one length, for indexes up to
// 899999.
std::string storage_id_of(int index) { return "s" + std::to_string(100000 + index) + "-7f3a9c"; }

std::string device_list(int devices) {
    std::string list = "[";
    for (int i = 0; i < devices; ++i) {
        const std::string n = std::to_string(i);
        if (i > 0) list += ",";
        list += "{\"did\":\"d" + n + "-4e1b77c2a9\",";
        list += "\"display_name\":\"Device " + n +
                "\",\"device_ok\":\"Android 14\",\"device_type\":\"Phone\","
                "\"device_manufacturer\":\"Samsung\",\"device_os_version\":\"Galaxy S" +
                std::to_string(i % 24) + "\",";
        list += "\"first_seen\":" + std::to_string(1766000000 + i) +
                ",\"last_seen\":" + std::to_string(1766300000 + i) + ",\"ip\":\"10.0." + std::to_string(i / 250 % 250) +
                "." + std::to_string(i % 250) +
                "\","
                "\"hostname\":\"host-" +
                n + "\",\"risk_score\":" + std::to_string(i % 100) +
                ",\"is_blocked\":false,"
                "\"vlan\":1,\"ssid\":\"HomeNet-5G\",\"band\":\"5GHz\",\"rssi\":-" +
                std::to_string(40 + i % 50) +
                ","
                "\"tags\":[\"family\",\"mobile\"],\"profile\":{\"owner\":\"user" +
                std::to_string(i % 7) +
                "\",\"paused\":false},"
                "\"macs\":[{\"mac\":\"" +
                mac_of(i) + "\",\"type\":\"wifi\"},{\"mac\":\"" + second_mac_of(i, 1) + "\",\"type\":\"random\"}";
        if (i % 2 == 0) list += ",{\"mac\":\"" + second_mac_of(i, 2) + "\",\"type\":\"ethernet\"}";
        list += "]}";
    }
    return list + "]";
}

// Rounds down: 100 lines give 14 devices and so 98 lines in the file, and fewer than 7 give an
// empty file.
int storage_devices(int lines) { return lines / 7; }

std::string storage_file(int lines) {
    // Seven lines a device: its id line, five attributes, one other.
    const int devices = storage_devices(lines);
    std::string file;
    for (int i = 0; i < devices; ++i) {
        const std::string prefix = "/devices/" + storage_id_of(i);
        file += prefix + "/macs/0=|" + storage_mac_of(i) + "\n";
        file += prefix + "/display_name=|Stored device " + std::to_string(i) + "\n";
        file += prefix + "/device_os=|Linux 6." + std::to_string(i % 10) + "\n";
        file += prefix + "/device_type=|Sensor\n";
        file += prefix + "/device_manufacturer=|Espressif\n";
        file += prefix + "/device_model=|ESP32-C" + std::to_string(i % 6) + "\n";
        file += prefix + "/last_seen=|" + std::to_string(1766000000 + i) + "\n";
    }
    return file;
}

std::string overlapping_mac_list(std::size_t bytes) {
    std::string name;
    // The loop stops while the name is still shorter than `bytes`, so it never outgrows this: for
    // 10 it holds 9 characters.
    name.reserve(bytes);
    while (name.size() + 3 < bytes) name += "aa:";
    // The second literal opens with the "aa" that completes the name's last, dangling colon.
    return R"([{"did": "d0", "display_name": ")" + name + R"(aa", "macs": [{"mac": "02:00:00:00:00:01"}]}])";
}

std::string run_of_a_list(std::size_t bytes) { return "[\"" + std::string(bytes, 'a') + "\"]"; }

std::string mac_prefixed_strings_list(std::size_t bytes) {
    std::string list = "[";
    // An entry takes 22 characters, so the loop overshoots by at most 21 and the 7 of the ending
    // still fit in the extra 32.
    list.reserve(bytes + 32);
    while (list.size() < bytes) list += "\"aa:aa:aa:aa:aa:aa0\", ";
    return list + "\"last\"]";
}

std::string near_miss_strings_list(std::size_t bytes, std::size_t mac_length) {
    // `mac_length` must be at least 1, since the subtraction is unsigned. For 4 the entry is
    // "aaax" with its quotes and comma, 7 characters.
    const std::string string = "\"" + std::string(mac_length - 1, 'a') + "x\",";
    std::string list = "[";
    list.reserve(bytes + string.size() + 8);
    while (list.size() < bytes) list += string;
    return list + "\"last\"]";
}

std::string storage_without_line_ends(std::size_t bytes) { return std::string(bytes, 'x'); }

std::string storage_of_short_lines(std::size_t bytes) {
    // The 28 are the 27 characters before the sevens and the line end, so 72 sevens make exactly
    // 100 bytes. Change the prefix and this number must follow.
    const std::string line = "/devices/filler/last_seen=|" + std::string(100 - 28, '7') + "\n";
    std::string file;
    // Only whole lines go in, so the file never passes `bytes`: 250 gives 200 bytes, and less than
    // 100 gives an empty file.
    file.reserve(bytes);
    while (file.size() + line.size() <= bytes) file += line;
    return file;
}

}  // namespace bench
