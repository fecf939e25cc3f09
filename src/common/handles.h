// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Owning handles for what a call creates, so that no early return leaks a
// tree or a text (the storage scanner closes its own descriptor). Each
// block goes back to the allocator that made it: a host may give cJSON its
// own allocator (cJSON_InitHooks), so cJSON's trees and printed texts go
// back through cJSON, and only what came from malloc (the agent's list, the
// library's own buffers) goes to free.
// Header-only: nothing here needs the C++ runtime.
#pragma once

#include <cjson/cJSON.h>

#include <cstdlib>
#include <memory>

namespace selvar {

struct DeleteJson {
    void operator()(cJSON *tree) const { cJSON_Delete(tree); }
};
struct FreeToCJSON {
    void operator()(char *text) const { cJSON_free(text); }
};
struct FreeToMalloc {
    void operator()(char *block) const { std::free(block); }
};

using JsonTree = std::unique_ptr<cJSON, DeleteJson>;
// cJSON_Print's text.
using PrintedText = std::unique_ptr<char, FreeToCJSON>;
// A block from malloc: the agent's list (its contract says malloc) and the
// library's own buffers.
using MallocBlock = std::unique_ptr<char, FreeToMalloc>;

}  // namespace selvar
