# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts here. build_tree DIR [CMAKE_ARG]...: configures
# and builds the project in DIR, quietly; on failure shows the log and
# returns 1. Logs go beside DIR, as DIR.configure.log and DIR.build.log.
build_tree() {
    local dir=$1
    shift
    mkdir -p "$(dirname "$dir")"
    cmake -S "$(dirname "${BASH_SOURCE[0]}")/.." -B "$dir" "$@" >"$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$(nproc)" >"$dir.build.log" 2>&1 || { tail -50 "$dir.build.log"; return 1; }
}
