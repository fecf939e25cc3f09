// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Runs a fuzz target's checks without libFuzzer, as an ordinary test on
// every platform and under every sanitizer: each file given (or each file
// of a folder given), then the inputs the target's shapes generate, if it
// has any. The target traps on any difference from its reference.
//   replay FILE|DIR...
#include "replay.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

long inputs = 0;

void run(const std::string &input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.data()), input.size());
    ++inputs;
}

void run_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "replay: can't read %s\n", path.c_str());
        std::exit(1);
    }
    std::fprintf(stderr, "replay: %s\n", path.c_str());
    run(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

void run_path(const std::string &path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return run_file(path);
    DIR *folder = opendir(path.c_str());
    while (const dirent *entry = folder != nullptr ? readdir(folder) : nullptr) {
        if (entry->d_name[0] != '.') run_file(path + "/" + entry->d_name);
    }
    if (folder != nullptr) closedir(folder);
}

}  // namespace

int main(int argc, char **argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    for (int i = 1; i < argc; ++i) run_path(argv[i]);
    const long from_files = inputs;
    if (replay_generated_inputs != nullptr) replay_generated_inputs(run);
    std::fprintf(stderr, "replay: %ld inputs from files, %ld generated, no difference\n", from_files,
                 inputs - from_files);
    return 0;
}
