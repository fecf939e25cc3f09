#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The README as a newcomer follows it: every block after a "route" mark
# runs as written, in order, from a copy of the source tree, against a
# staging tree made as firmware trees make one: ARM cJSON built from its
# source by its own CMake and installed into it with DESTDIR (its
# lib/cmake/cJSON/ and libcjson.pc included), the firmware's libraries
# beside it, and the host's cJSON hidden, so that nothing can come from
# it. Every block after an "excerpt" mark is part of the file it names.
# Then what the routes made is checked, and the ARM daemons are run under
# qemu-arm.
#
#   readme_routes.sh SOURCE WORK [CJSON_SOURCE]
#
# The routes run in a private mount namespace that hides the host's cJSON;
# where namespaces are refused (or no cJSON source is given) they are
# skipped, saying why (exit status 77).
set -u
source=$(cd "$1" && pwd) work=$2 cjson_source=${3:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
readme=$source/README.md
# The routes' own flags, whatever the environment has.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS PKG_CONFIG_PATH PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR

# The fenced block after the mark "<!-- KIND: NAME -->".
block() {
    awk -v mark="<!-- $1: $2 -->" '
        $0 == mark { armed = 1; next }
        armed && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$readme"
}
marks() { sed -n "s/^<!-- $1: \(.*\) -->\$/\1/p" "$readme"; }

skip() {
    echo "skipped: $*"
    echo "$failures failures"
    [ "$failures" -eq 0 ] || exit 1
    exit 77
}
# The host's cJSON, every file of it, hidden: a route that reached for it
# would find nothing, or no library it can link.
hide_host_cjson() {
    local dir file
    for dir in /usr/include/cjson /usr/lib/*/cmake/cJSON; do
        [ -d "$dir" ] && mount -t tmpfs selvar-hidden "$dir"
    done
    for file in /usr/lib/*/libcjson.so* /usr/lib/*/pkgconfig/libcjson.pc; do
        [ -e "$file" ] && mount --bind /dev/null "$file"
    done
    return 0
}
if [ -z "${SELVAR_ROUTES_ISOLATED-}" ]; then
    map_user=$( [ "$(id -u)" -eq 0 ] || echo --map-root-user )
    # shellcheck disable=SC2086
    unshare --mount --propagation private $map_user true 2>/dev/null ||
        skip "this system refuses the private mount namespace that hides the host's cJSON"
    # shellcheck disable=SC2086
    exec env SELVAR_ROUTES_ISOLATED=1 unshare --mount --propagation private $map_user "$0" "$@"
fi

# --- Excerpts: each line is a line of the file.
for file in $(marks excerpt); do
    missing=$(block excerpt "$file" | while IFS= read -r line; do
        [ -z "$line" ] || grep -qxF -- "$line" "$source/$file" || echo "$line"
    done)
    [ -z "$missing" ] && pass "README's excerpt of $file is in it" || fail "README's excerpt of $file has lines it lacks: $missing"
done

# --- Routes
command -v arm-linux-gnueabihf-gcc >/dev/null || skip "the README's ARM routes need arm-linux-gnueabihf-gcc"
[ -n "$cjson_source" ] && [ -f "$cjson_source/cJSON.h" ] ||
    skip "the staging tree's cJSON is built from cJSON's source, which was not given (scripts/test.sh gives Debian's)"

hide_host_cjson || fail "the host's cJSON could not be hidden"
[ ! -s /usr/include/cjson/cJSON.h ] || fail "the host's cJSON header is still there"

rm -rf "$work"
tree=$work/selvar STAGING=$work/staging
mkdir -p "$tree" "$STAGING/usr/lib"
# The source files alone: no build trees (a Debian build has its own in the
# source tree, and this work folder may lie in it).
(cd "$source" && tar cf - --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./.git \
    --exclude=./debian/.debhelper --exclude="./${work#"$source"/}" .) | (cd "$tree" && tar xf -)
# cJSON for ARM, by its own CMake, staged as its package stages it.
if cmake -S "$cjson_source" -B "$work/cjson" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchains/arm-linux-gnueabihf.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib -DENABLE_CJSON_TEST=OFF \
    -DENABLE_CJSON_UTILS=OFF -DBUILD_SHARED_AND_STATIC_LIBS=OFF >"$work/cjson.log" 2>&1 &&
    cmake --build "$work/cjson" >>"$work/cjson.log" 2>&1 && DESTDIR=$STAGING cmake --build "$work/cjson" --target install >>"$work/cjson.log" 2>&1 &&
    [ -d "$STAGING/usr/lib/cmake/cJSON" ] && [ -f "$STAGING/usr/lib/pkgconfig/libcjson.pc" ]; then
    pass "cJSON staged by its own CMake: $(cd "$STAGING/usr" && echo lib/libcjson.so* lib/cmake/cJSON lib/pkgconfig/libcjson.pc)"
else
    tail -20 "$work/cjson.log"; fail "cJSON did not build and stage"
fi
# The firmware's libraries: NVRAM, shared services, NAT (empty), and the
# agent's client library with the outside functions.
consumer=$source/tests/packaging/consumer
for lib in nvram shared nat; do
    echo "int ${lib}_version(void) { return 1; }" >"$work/$lib.c"
    arm-linux-gnueabihf-gcc -shared -fPIC -Wl,-soname,lib$lib.so -o "$STAGING/usr/lib/lib$lib.so" "$work/$lib.c"
done
arm-linux-gnueabihf-gcc -shared -fPIC -Wl,-soname,libvxagent.so -I"$source/include" \
    -o "$STAGING/usr/lib/libvxagent.so" "$consumer/platform.c" || fail "the stand-in agent library did not build"
# The firmware build system's own toolchain file: every search rooted in
# the staging tree, as Buildroot's, OpenWrt's and Yocto's are.
FIRMWARE_TOOLCHAIN_FILE=$work/firmware-toolchain.cmake
cat >"$FIRMWARE_TOOLCHAIN_FILE" <<CMAKE
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH $STAGING)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
CMAKE
# The user's daemon: the README's daemon.c, and a project around it.
cp "$consumer/consumer.c" "$tree/daemon.c"
mkdir -p "$tree/daemon-src" && cp "$consumer/CMakeLists.txt" "$consumer/consumer.c" "$consumer/platform.c" "$tree/daemon-src/"

for route in $(marks route); do
    if (cd "$tree" && STAGING=$STAGING SELVAR_SRC=$tree FIRMWARE_TOOLCHAIN_FILE=$FIRMWARE_TOOLCHAIN_FILE \
        bash -euo pipefail -c "$(block route "$route")") >"$work/$route.log" 2>&1; then
        pass "route $route ran as written"
    else
        tail -30 "$work/$route.log"
        fail "route $route failed as written (log: $work/$route.log)"
    fi
done

# --- What the routes made
is_arm() { readelf -hW "$1" 2>/dev/null | grep -q 'Machine:.*ARM'; }
needed() { readelf -dW "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | xargs; }
library=$STAGING/usr/lib/libselvar.so.1
if is_arm "$library"; then
    got=$(needed "$library")
    [ "$got" = "libc.so.6 libnat.so libnvram.so libshared.so" ] || [ "$got" = "ld-linux-armhf.so.3 libc.so.6 libnat.so libnvram.so libshared.so" ] &&
        pass "cross-build: the staged ARM library names $got" || fail "cross-build: the library names '$got'"
else
    fail "cross-build: no ARM libselvar.so.1 staged"
fi
for file in usr/include/selvar.h usr/include/selvar/outside.h usr/lib/pkgconfig/selvar.pc usr/lib/cmake/selvar/selvarConfig.cmake; do
    [ -e "$STAGING/$file" ] || fail "cross-build: $file not staged"
done
# Each daemon an ARM program that links the library, cJSON and the agent's
# client library (the firmware's other libraries were on its link line;
# it calls nothing of theirs, so --as-needed may leave them out).
firmware="libvxagent.so"
for daemon in daemon:pkg-config-cross build/daemon/consumer:find-package-cross \
    build/daemon-firmware/consumer:find-package-firmware-toolchain build/daemon-tree/consumer:add-subdirectory-cross; do
    file=$tree/${daemon%%:*} route=${daemon#*:}
    if ! is_arm "$file"; then
        fail "$route: no ARM daemon"
        continue
    fi
    got=$(needed "$file") missing=""
    for name in libselvar.so.1 libcjson.so.1 $firmware; do
        [[ " $got " == *" $name "* ]] || missing="$missing $name"
    done
    [ -z "$missing" ] && pass "$route: an ARM daemon linking $got" || fail "$route: the daemon lacks$missing ($got)"
done
for cache in "$tree"/build/*/CMakeCache.txt; do
    from_host=$(grep -E '^(CJSON_INCLUDE_DIR|CJSON_LIBRARY|SELVAR_CJSON_LIBRARY|SELVAR_CJSON_INCLUDE_DIR):' "$cache" | grep -v "=$STAGING" || true)
    [ -z "$from_host" ] && pass "$(basename "$(dirname "$cache")"): cJSON from the staging tree" ||
        fail "$(basename "$(dirname "$cache")"): cJSON from elsewhere: $from_host"
done
# The daemons answer on ARM: the staging tree's libraries, the toolchain's libc.
if command -v qemu-arm >/dev/null; then
    for daemon in daemon build/daemon/consumer build/daemon-firmware/consumer build/daemon-tree/consumer; do
        is_arm "$tree/$daemon" || continue
        if out=$(qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH="$STAGING/usr/lib:$tree/build/daemon-tree/selvar" "$tree/$daemon" 2>&1); then
            pass "$daemon ran under qemu-arm: $(echo "$out" | tail -1)"
        else
            fail "$daemon did not answer under qemu-arm: $out"
        fi
    done
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
