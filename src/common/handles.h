// Owning handles for what a call creates, so that no early return leaks a
// tree, a printed text or an open file. Header-only: nothing here needs the
// C++ runtime.
#pragma once

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace selvar {

struct DeleteJson {
    void operator()(cJSON *tree) const { cJSON_Delete(tree); }
};
struct FreeText {
    void operator()(char *text) const { std::free(text); }
};
struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

using JsonTree = std::unique_ptr<cJSON, DeleteJson>;
using HeapText = std::unique_ptr<char, FreeText>;
using File = std::unique_ptr<std::FILE, CloseFile>;

}  // namespace selvar
