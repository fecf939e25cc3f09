#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The ptest package as a distribution builds it (-DSELVAR_BUILD_PTEST=ON,
# no GoogleTest), installed with DESTDIR as the Yocto recipe installs it,
# and its run-ptest run here against that install, as ptest-runner runs it
# on the target: every line PASS, none FAIL.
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
# As oe-core's ptest.bbclass has it: do_install, then PTEST_PATH emptied
# (do_install_ptest_base[cleandirs]), then the recipe's do_install_ptest
# run in ${B}; what the package ships is what that put back.
ptest_path=$(cd "$work/image" && find . -path '*/selvar/ptest' -type d | head -1)
[ -n "$ptest_path" ] || { echo "FAIL: CMake installed no ptest folder"; exit 1; }
rm -rf "${work:?}/image/$ptest_path"
mkdir -p "$work/image/$ptest_path"
recipe=$source/packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb
task=$(awk '/^do_install_ptest\(\) \{$/ { on = 1; next } on && /^\}$/ { exit } on { print }' "$recipe")
[ -n "$task" ] || { echo "FAIL: the recipe has no do_install_ptest"; exit 1; }
task=${task//'${D}'/$work/image}
task=${task//'${B}'/$work/build}
(cd "$work/build" && eval "$task") >"$work/install_ptest.log" 2>&1 || { cat "$work/install_ptest.log"; echo "FAIL: do_install_ptest"; exit 1; }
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
