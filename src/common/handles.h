// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Owning handles for what a call creates, so that no early return leaks a
// tree or a printed text (the storage scanner closes its own descriptor).
// Header-only: nothing here needs the C++ runtime.
#pragma once

#include <cjson/cJSON.h>

#include <cstdlib>
#include <memory>

namespace selvar {

struct DeleteJson {
    void operator()(cJSON *tree) const { cJSON_Delete(tree); }
};
struct FreeText {
    void operator()(char *text) const { std::free(text); }
};

using JsonTree = std::unique_ptr<cJSON, DeleteJson>;
using HeapText = std::unique_ptr<char, FreeText>;

}  // namespace selvar
