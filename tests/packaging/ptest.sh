#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The ptest package as a distribution builds it (-DSELVAR_BUILD_PTEST=ON,
# no GoogleTest), installed with DESTDIR, and its run-ptest run here
# against that install, as ptest-runner runs it on the target: every line
# PASS, none FAIL.
#
#   ptest.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
rm -rf "$work"
mkdir -p "$work"
if ! { cmake -S "$source" -B "$work/build" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DSELVAR_BUILD_TOOLS=OFF \
        -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF -DSELVAR_BUILD_PTEST=ON -DSELVAR_WARNINGS_AS_ERRORS=ON &&
    cmake --build "$work/build" -j"$(nproc)" && DESTDIR=$work/image cmake --install "$work/build"; } >"$work/build.log" 2>&1; then
    tail -30 "$work/build.log"
    echo "FAIL: the ptest programs did not build or install"
    exit 1
fi
runner=$(find "$work/image" -path '*/selvar/ptest/run-ptest' | head -1)
[ -x "$runner" ] || { echo "FAIL: no run-ptest installed"; exit 1; }
libdir=$(dirname "$(find "$work/image" -name 'libselvar.so.1' | head -1)")
output=$(LD_LIBRARY_PATH=$libdir "$runner")
echo "$output"
if [ "$(grep -c '^PASS: ' <<<"$output")" -eq 2 ] && ! grep -q '^FAIL: ' <<<"$output"; then
    echo "ok: run-ptest passes against the installed library (${runner#"$work/image"})"
else
    echo "FAIL: run-ptest"
    exit 1
fi
