#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for
# SECONDS (default 60), inside a private mount namespace. Fails on any
# crash, sanitizer report or leak.
#   scripts/fuzz.sh [SECONDS] [TARGET...]     targets: device_list storage_file lease_link
# New inputs go to build/fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(device_list storage_file lease_link)

source scripts/build_tree.sh
CC=clang CXX=clang++ build_tree build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVAR_BUILD_FUZZERS=ON \
    -DSELVAR_SANITIZE=address,undefined -DBUILD_TESTING=OFF -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_STANDINS=OFF \
    -DSELVAR_BUILD_BENCHMARKS=OFF -DSELVAR_WARNINGS_AS_ERRORS=ON

status=0
for target in "${targets[@]}"; do
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    # Storage files longer than the scanner's 8 KiB block cross its edges.
    length="-max_len=4096"
    [ "$target" != storage_file ] || length="-max_len=40000 -len_control=0"
    echo "--- $target: $seconds s"
    if scripts/isolated.sh --keep "$root" build/fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" $length \
        -dict=fuzz/selvar.dict -print_final_stats=1 -artifact_prefix="build/fuzz/$target-" \
        "$corpus" "fuzz/corpus/$target" >"build/fuzz/$target.log" 2>&1; then
        grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units|stat::peak_rss_mb' "build/fuzz/$target.log" || true
        echo "--- $target: no crash, no sanitizer report, no leak"
    else
        tail -60 "build/fuzz/$target.log"
        echo "--- $target: FAILED (artifacts: build/fuzz/$target-*)"
        status=1
    fi
done
exit $status
