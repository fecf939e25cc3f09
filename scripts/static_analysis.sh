#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The project's own sources as the test command judges their form:
# clang-format (.clang-format) over every C and C++ file, cppcheck and
# clang-tidy (.clang-tidy) over the library, selvarctl and the stand-ins.
# Every finding is fixed or suppressed at its line with its reason.
#   static_analysis.sh BUILD_DIR     (a configured build: its compile_commands.json)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
build=${1:?usage: static_analysis.sh BUILD_DIR}
failures=0
step() {
    local name=$1
    shift
    if "$@"; then echo "ok: $name"; else echo "FAIL: $name"; failures=$((failures + 1)); fi
}
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
mapfile -t analysed < <(git ls-files 'src/*.cpp' 'tools/*.c' 'stand-ins/*.c' 'stand-ins/*.cpp')
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON" >&2; exit 1; }

step "clang-format: ${#sources[@]} files as .clang-format lays them out" clang-format --dry-run --Werror "${sources[@]}"
step "cppcheck: the library, selvarctl and the stand-ins" cppcheck --enable=warning,performance,portability \
    --inline-suppr --error-exitcode=1 --quiet -j"$(nproc)" -I include -I src -I tools/selvarctl -I tools/seam \
    src include tools stand-ins
tidy() {
    local found
    found=$(printf '%s\0' "${analysed[@]}" | xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet 2>/dev/null)
    grep -E -A3 '(error|warning):' <<<"$found" || return 0
    return 1
}
step "clang-tidy: ${#analysed[@]} files, no finding" tidy
echo "$failures failures"
[ "$failures" -eq 0 ]
