#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Builds the library the way a firmware build system does (no tests, no
# stand-ins, no tools; MinSizeRel; installed with DESTDIR into a staging
# tree; no CFLAGS from the environment) and checks what lands there.
#
#   firmware_build.sh SOURCE WORK STRIP BUDGET|- NEEDED_LIBS|- [CMAKE_ARG]...
#
# BUDGET: "router" holds the stripped library to what a router pays for
# it: its file, its xz -9 size (what a squashfs image stores) and the 4 KiB
# pages its PT_LOAD segments span (what it maps); "any" measures them
# only. NEEDED_LIBS:
# colon-separated paths of libraries handed over as SELVAR_NEEDED_LIBS;
# each one's SONAME must then be NEEDED.
set -eu
source=$1 work=$2 strip=$3 budget=$4 needed_libs=$5
shift 5
needed=-
if [ "$needed_libs" != - ]; then
    needed=""
    for lib in ${needed_libs//:/ }; do
        needed="$needed $(readelf -dW "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
    done
    set -- "$@" "-DSELVAR_NEEDED_LIBS=${needed_libs//:/;}"
fi
rm -rf "$work"
# The build's own flags, whatever the environment has: a distribution's
# CFLAGS (hardening, -O2) would measure another library.
env -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF \
    -DSELVAR_BUILD_BENCHMARKS=OFF "$@" >"$work.configure.log" 2>&1 || { cat "$work.configure.log"; exit 1; }
cmake --build "$work/build" >"$work.build.log" 2>&1 || { cat "$work.build.log"; exit 1; }
DESTDIR="$work/stage" cmake --install "$work/build" >/dev/null

failures=0
for file in usr/lib/libselvar.so.1 usr/lib/libselvar.so usr/include/selvar.h usr/lib/pkgconfig/selvar.pc; do
    if [ -e "$work/stage/$file" ]; then echo "ok: staged $file"; else echo "FAIL: $file not staged"; failures=$((failures + 1)); fi
done
if grep -qx 'libdir=${prefix}/lib' "$work/stage/usr/lib/pkgconfig/selvar.pc"; then
    echo "ok: pkg-config paths are relative to the prefix"
else
    echo "FAIL: selvar.pc:"; cat "$work/stage/usr/lib/pkgconfig/selvar.pc"; failures=$((failures + 1))
fi

library="$work/stage/usr/lib/libselvar.so.1"
# The router's caps: file bytes, xz -9 bytes, mapped pages.
max_file=20480 max_xz=8192 max_pages=5
# The 4 KiB pages that the PT_LOAD segments span, counted once each.
mapped_pages() {
    readelf -lW "$1" | awk '$1 == "LOAD" { print $3, $6 }' | while read -r address size; do
        first=$((address / 4096)) last=$(((address + size - 1) / 4096))
        seq "$first" "$last"
    done | sort -u | wc -l
}
within() {  # what figure limit
    if [ "$budget" = router ] && [ "$2" -gt "$3" ]; then
        echo "FAIL: $1 is $2, over $3"; failures=$((failures + 1))
    fi
}
if [ "$budget" != - ]; then
    stripped="$work/libselvar.stripped.so"
    "$strip" -o "$stripped" "$library"
    file_bytes=$(stat -c %s "$stripped")
    xz_bytes=$(xz -9 -c "$stripped" | wc -c)
    pages=$(mapped_pages "$stripped")
    caps=""
    [ "$budget" != router ] || caps=" (at most $max_file, $max_xz, $max_pages)"
    echo "stripped MinSizeRel library: $file_bytes bytes, $xz_bytes bytes with xz -9, $pages pages mapped$caps"
    within "the stripped file" "$file_bytes" "$max_file"
    within "its xz -9 size" "$xz_bytes" "$max_xz"
    within "its mapped pages" "$pages" "$max_pages"
fi
if [ "$needed" != - ]; then
    listed=$(readelf -dW "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    echo "NEEDED: $(echo $listed)"
    for name in $needed; do
        echo "$listed" | grep -qx "$name" || { echo "FAIL: $name not NEEDED"; failures=$((failures + 1)); }
    done
fi
echo "$failures failures"
[ "$failures" -eq 0 ]
