#!/bin/bash
# Builds the library the way a firmware build system does (no tests, no
# stand-ins, no tools; MinSizeRel; installed with DESTDIR into a staging
# tree; no CFLAGS from the environment) and checks what lands there.
#
#   firmware_build.sh SOURCE WORK STRIP MAX_BYTES|- NEEDED_LIBS|- [CMAKE_ARG]...
#
# MAX_BYTES: the most the stripped library may weigh ("any": measure it
# only). NEEDED_LIBS:
# colon-separated paths of libraries handed over as SELVAR_NEEDED_LIBS;
# each one's SONAME must then be NEEDED.
set -eu
source=$1 work=$2 strip=$3 max_bytes=$4 needed_libs=$5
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
if [ "$max_bytes" != - ]; then
    "$strip" -o "$work/libselvar.stripped.so" "$library"
    bytes=$(stat -c %s "$work/libselvar.stripped.so")
    if [ "$max_bytes" = any ]; then
        echo "stripped MinSizeRel library: $bytes bytes"
    else
        echo "stripped MinSizeRel library: $bytes bytes (at most $max_bytes)"
        [ "$bytes" -le "$max_bytes" ] || { echo "FAIL: too big"; failures=$((failures + 1)); }
    fi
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
