#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The library links with a linker that lacks -z undefs and --push-state
# (tests/abi/old_binutils/ld), and still names the needed libraries.
#   old_binutils.sh SOURCE WORK NEEDED_LIB...
set -u
source=$1 work=$2
shift 2
rm -rf "$work"
linker_dir=$source/tests/abi/old_binutils
needed=$(IFS=';'; echo "$*")
if ! env -u CFLAGS -u CXXFLAGS -u LDFLAGS cmake -S "$source" -B "$work" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF \
    -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF \
    "-DCMAKE_C_FLAGS=-B$linker_dir" "-DCMAKE_CXX_FLAGS=-B$linker_dir" "-DSELVAR_NEEDED_LIBS=$needed" >"$work.log" 2>&1 ||
    ! cmake --build "$work" >>"$work.log" 2>&1; then
    tail -30 "$work.log"
    echo "FAIL: the library did not build with the old linker"
    exit 1
fi
grep -E 'lacks -z undefs' "$work.log" || { echo "FAIL: the build did not say what the missing -z undefs means"; exit 1; }
status=0
listed=$(readelf -dW "$work/libselvar.so.1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in "$@"; do
    name=$(readelf -dW "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
    if echo "$listed" | grep -qx "$name"; then echo "ok: $name is NEEDED"; else echo "FAIL: $name not NEEDED"; status=1; fi
done
exit $status
