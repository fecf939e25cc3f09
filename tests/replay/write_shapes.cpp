// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// The device-list shapes the replay generates, written out as files, so
// that other programs (selvarctl check) can be given them too.
//   write_shapes DIR
#include "replay.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string folder;
long written = 0;

void write(const std::string &input) {
    std::ofstream(folder + "/shape-" + std::to_string(written++), std::ios::binary) << input;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    folder = argv[1];
    std::filesystem::create_directories(folder);
    replay_generated_inputs(write);
    std::printf("%ld shapes\n", written);
    return 0;
}
