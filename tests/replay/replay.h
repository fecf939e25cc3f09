// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// What a target's shapes give the replay program, when it has any.
#pragma once

#include <string>

// Calls `run` with every generated input.
extern "C" void replay_generated_inputs(void (*run)(const std::string &input)) __attribute__((weak));
