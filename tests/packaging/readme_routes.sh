#!/bin/bash
# The README as a newcomer follows it: every block after a "route" mark
# runs as written, in order, from a copy of the source tree, against a
# staging tree that holds ARM cJSON (as its package stages it) and stand-in
# firmware libraries; every block after an "excerpt" mark is part of the
# file it names. Then what the routes made is checked, and the ARM daemon
# is run under qemu-arm where there is one.
#
#   readme_routes.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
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

# --- Excerpts: each line is a line of the file.
for file in $(marks excerpt); do
    missing=$(block excerpt "$file" | while IFS= read -r line; do
        [ -z "$line" ] || grep -qxF -- "$line" "$source/$file" || echo "$line"
    done)
    [ -z "$missing" ] && pass "README's excerpt of $file is in it" || fail "README's excerpt of $file has lines it lacks: $missing"
done

# --- Routes
arm_cjson=/usr/lib/arm-linux-gnueabihf/libcjson.so
if ! command -v arm-linux-gnueabihf-gcc >/dev/null || [ ! -e "$arm_cjson" ]; then
    echo "skipped: the README's ARM routes need arm-linux-gnueabihf-gcc and libcjson-dev:armhf"
    echo "$failures failures"
    [ "$failures" -eq 0 ]
    exit
fi
rm -rf "$work"
tree=$work/selvar STAGING=$work/staging
mkdir -p "$tree" "$STAGING/usr/lib/pkgconfig" "$STAGING/usr/include"
# The source files alone: no build trees (a Debian build has its own in the
# source tree, and this work folder may lie in it).
(cd "$source" && tar cf - --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./.git \
    --exclude=./debian/.debhelper --exclude="./${work#"$source"/}" .) | (cd "$tree" && tar xf -)
# cJSON for ARM, as its own CMake build stages it.
cp -r /usr/include/cjson "$STAGING/usr/include/"
cp -a "$arm_cjson"* "$STAGING/usr/lib/"
cat >"$STAGING/usr/lib/pkgconfig/libcjson.pc" <<'PC'
prefix=/usr
libdir=${prefix}/lib
includedir=${prefix}/include

Name: libcjson
Description: Ultralightweight JSON parser in ANSI C
Version: 1.7.15
Libs: -L${libdir} -lcjson
Cflags: -I${includedir} -I${includedir}/cjson
PC
# The firmware's libraries: NVRAM, shared services, NAT (empty), and the
# agent's client library with the outside functions.
consumer=$source/tests/packaging/consumer
for lib in nvram shared nat; do
    echo "int ${lib}_version(void) { return 1; }" >"$work/$lib.c"
    arm-linux-gnueabihf-gcc -shared -fPIC -Wl,-soname,lib$lib.so -o "$STAGING/usr/lib/lib$lib.so" "$work/$lib.c"
done
arm-linux-gnueabihf-gcc -shared -fPIC -Wl,-soname,libvxagent.so -I"$source/include" \
    -o "$STAGING/usr/lib/libvxagent.so" "$consumer/platform.c" || fail "the stand-in agent library did not build"
# The user's daemon: the README's daemon.c, and a project around it.
cp "$consumer/consumer.c" "$tree/daemon.c"
mkdir -p "$tree/daemon-src" && cp "$consumer/CMakeLists.txt" "$consumer/consumer.c" "$consumer/platform.c" "$tree/daemon-src/"

for route in $(marks route); do
    if (cd "$tree" && STAGING=$STAGING bash -euo pipefail -c "$(block route "$route")") >"$work/$route.log" 2>&1; then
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
if is_arm "$tree/daemon"; then
    got=$(needed "$tree/daemon")
    [[ " $got " == *" libselvar.so.1 "* && " $got " == *" libcjson.so.1 "* ]] &&
        pass "pkg-config-cross: an ARM daemon linking $got" || fail "pkg-config-cross: the daemon links '$got'"
else
    fail "pkg-config-cross: no ARM daemon"
fi
is_arm "$tree/build/daemon/consumer" && pass "find-package-cross: an ARM daemon from the staging tree" ||
    fail "find-package-cross: no ARM daemon"
# The daemon answers on ARM: the staging tree's libraries, the toolchain's libc.
if command -v qemu-arm >/dev/null && is_arm "$tree/daemon"; then
    if out=$(qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH="$STAGING/usr/lib" "$tree/daemon" 2>&1); then
        pass "the ARM daemon ran under qemu-arm: $(echo "$out" | tail -1)"
    else
        fail "the ARM daemon did not answer under qemu-arm: $out"
    fi
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
