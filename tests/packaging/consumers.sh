#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The ways a firmware build takes the library, each linking and running a
# small program (consumer/): a C99 daemon compiled with -fvisibility=hidden
# -Wall -Wextra -Werror that defines the outside functions itself
# (consumer.c with platform.c), and a daemon that loads everything with
# dlopen (platform.c as a library of its own):
#   pkg-config        from a staged sysroot (DESTDIR install), the link
#                     line from pkg-config alone, with --as-needed too
#   find_package      from an installed prefix, moved elsewhere afterwards
#   add_subdirectory  the source tree in a parent project: the library alone
#   dlopen            cJSON and the platform's library first, RTLD_GLOBAL
# and how the library itself builds in a firmware tree: under -z defs and
# --no-undefined from LDFLAGS, optimised without a build type, C++11.
#
#   consumers.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
here=$(cd "$(dirname "$0")" && pwd)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
quiet() { local log=$1; shift; "$@" >"$log" 2>&1 || { cat "$log"; return 1; }; }
# The consumer's own flags, whatever the environment has.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS

rm -rf "$work"
mkdir -p "$work"
quiet "$work/library.log" cmake -S "$source" -B "$work/library" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF \
    -DSELVAR_BUILD_BENCHMARKS=OFF &&
    quiet "$work/library-build.log" cmake --build "$work/library" || exit 1

# --- pkg-config, from a sysroot staged with DESTDIR, cJSON's package in it
sysroot=$work/sysroot
DESTDIR=$sysroot quiet "$work/stage.log" cmake --install "$work/library"
pc_dir=$(dirname "$(find "$sysroot" -name selvar.pc | head -1)")
cjson_pc=$(pkg-config --variable=pcfiledir libcjson)/libcjson.pc
mkdir -p "$sysroot$(dirname "$cjson_pc")"
cp "$cjson_pc" "$sysroot$cjson_pc"
cp -a "$(pkg-config --variable=libdir libcjson)"/libcjson.so* "$sysroot$(pkg-config --variable=libdir libcjson)/"
cjson_pc_dir=$sysroot$(dirname "$cjson_pc")
export PKG_CONFIG_SYSROOT_DIR=$sysroot PKG_CONFIG_LIBDIR=$pc_dir:$cjson_pc_dir
flags=$(pkg-config --cflags --libs selvar) || fail "pkg-config does not know selvar"
echo "pkg-config --cflags --libs selvar: $flags"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
[[ " $flags " == *" -lcjson "* ]] && pass "pkg-config names cJSON" || fail "pkg-config does not name cJSON"
library_path=$(echo "$flags" | grep -o -- '-L[^ ]*' | sed 's/^-L//' | paste -sd:)
daemon_flags=(-std=c99 -fvisibility=hidden -Wall -Wextra -Werror)
for as_needed in "" -Wl,--as-needed; do
    # shellcheck disable=SC2086
    if cc "${daemon_flags[@]}" -o "$work/by-pkg-config" "$here/consumer/consumer.c" "$here/consumer/platform.c" \
            $as_needed $flags &&
        LD_LIBRARY_PATH=$library_path "$work/by-pkg-config"; then
        pass "pkg-config alone${as_needed:+, $as_needed}: a hidden-visibility C99 daemon linked and ran"
    else
        fail "pkg-config alone${as_needed:+, $as_needed}: the daemon did not link or run"
    fi
done

# The README's first program, built with the README's line.
# shellcheck disable=SC2086
if cc -o "$work/first_program" "$source/examples/first_program.c" $flags &&
    LD_LIBRARY_PATH=$library_path "$work/first_program" >"$work/first_program.out" &&
    head -1 "$work/first_program.out" | grep -qx 'the agent calls it "Laptop"' &&
    grep -q '"device_id":	"id-1"' "$work/first_program.out"; then
    pass "the README's first program built with pkg-config's line and answered"
else
    fail "the README's first program: $(cat "$work/first_program.out" 2>/dev/null)"
fi

# The Runtime component is what a router image takes: the library alone.
DESTDIR=$work/runtime quiet "$work/runtime.log" cmake --install "$work/library" --component Runtime
runtime=$(cd "$work/runtime" && find . -type f -o -type l | sed 's|.*/||' | sort | xargs)
version=$(sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$runtime" = "libselvar.so.1 libselvar.so.$version" ] && pass "component Runtime: $runtime" ||
    fail "component Runtime holds: $runtime"

# --- find_package, from a prefix that is moved after the install
quiet "$work/install.log" cmake --install "$work/library" --prefix "$work/prefix"
mv "$work/prefix" "$work/moved"
if grep -rq "$work/prefix" "$work/moved"; then fail "the installed tree names its own prefix"; fi
if quiet "$work/by-package.log" cmake -S "$here/consumer" -B "$work/by-package" -DCMAKE_PREFIX_PATH="$work/moved" &&
    quiet "$work/by-package-build.log" cmake --build "$work/by-package" && "$work/by-package/consumer"; then
    pass "find_package(selvar 1.0 CONFIG): linked and ran from a moved prefix"
else
    fail "find_package: the consumer did not configure, link or run"
fi
# SameMajorVersion: 1.x is accepted, 2 is not.
mkdir -p "$work/version"
cat >"$work/version/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.10...3.28)
project(version_probe NONE)
find_package(selvar 2 CONFIG QUIET)
if(selvar_FOUND)
  message(FATAL_ERROR "version 2 accepted")
endif()
CMAKE
if quiet "$work/version.log" cmake -S "$work/version" -B "$work/version/build" -DCMAKE_PREFIX_PATH="$work/moved"; then
    pass "find_package(selvar 2) is refused"
else
    fail "find_package(selvar 2) was accepted"
fi

# --- dlopen: cJSON and the platform's library first, RTLD_GLOBAL, then selvar
cc -std=c99 -Wall -Wextra -Werror -shared -fPIC -I"$source/include" -o "$work/libplatform.so" "$here/consumer/platform.c" &&
    cc -std=c99 -Wall -Wextra -Werror -o "$work/dlopen_daemon" "$here/consumer/dlopen_daemon.c" -ldl ||
    fail "dlopen: the daemon or the platform library did not build"
selvar_dir=$(dirname "$(find "$work/moved" -name 'libselvar.so.1' | head -1)")
if out=$(LD_LIBRARY_PATH=$selvar_dir "$work/dlopen_daemon" "$work/libplatform.so" 2>&1); then
    pass "dlopen: $out"
else
    fail "dlopen: $out"
fi
# Loaded first, even with RTLD_LAZY: the library binds everything at once.
out=$(LD_LIBRARY_PATH=$selvar_dir "$work/dlopen_daemon" --selvar-first "$work/libplatform.so" 2>&1)
case "$out" in
    *"libselvar.so.1: undefined symbol: "*) pass "dlopen, libselvar first: the loader refuses it ($out)" ;;
    *) fail "dlopen, libselvar first: '$out'" ;;
esac

# --- add_subdirectory: the library alone, whatever the parent's BUILD_TESTING
if quiet "$work/by-subdirectory.log" cmake -S "$here/consumer" -B "$work/by-subdirectory" \
        -DSELVAR_SOURCE_DIR="$source" -DBUILD_TESTING=ON &&
    quiet "$work/by-subdirectory-build.log" cmake --build "$work/by-subdirectory" &&
    "$work/by-subdirectory/consumer"; then
    pass "add_subdirectory: linked and ran"
else
    fail "add_subdirectory: the consumer did not configure, link or run"
fi
targets=$(cmake --build "$work/by-subdirectory" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p' | grep -Ev '\.(o|i|s)$')
extra=$(echo "$targets" | grep -Ev '^(all|clean|depend|edit_cache|rebuild_cache|install|install/local|install/strip|list_install_components|test|consumer|selvar|selvar_warnings|Continuous.*|Experimental.*|Nightly.*)$' || true)
if [ -z "$extra" ]; then pass "add_subdirectory builds the library alone"; else fail "add_subdirectory also builds: $(echo $extra)"; fi
if grep -q GTest "$work/by-subdirectory/CMakeCache.txt"; then fail "add_subdirectory looked for GoogleTest"; else pass "no GoogleTest needed"; fi

# --- The library's own build in a firmware tree
# Distribution hardening in LDFLAGS: the library's undefined symbols are
# intended, and its link line says so after the user's flags.
for flag in -Wl,-z,defs -Wl,--no-undefined; do
    if LDFLAGS=$flag quiet "$work/defs.log" cmake -S "$source" -B "$work/defs" -DBUILD_TESTING=OFF \
            -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF &&
        grep -q -- "$flag" "$work/defs/CMakeCache.txt" && quiet "$work/defs-build.log" cmake --build "$work/defs"; then
        pass "LDFLAGS=$flag: the library links"
    else
        fail "LDFLAGS=$flag: the library does not link"
    fi
    rm -rf "$work/defs"
done
# No build type: MinSizeRel; an empty one given: the caller's flags alone.
quiet "$work/type.log" cmake -S "$source" -B "$work/type" -DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF \
    -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
grep -qx 'CMAKE_BUILD_TYPE:STRING=MinSizeRel' "$work/type/CMakeCache.txt" && pass "no build type: MinSizeRel" ||
    fail "no build type: $(grep CMAKE_BUILD_TYPE: "$work/type/CMakeCache.txt")"
# The library's sources compile as C++11.
if grep '"command"' "$work/type/compile_commands.json" | grep '/src/' | grep -qv -- '-std=c++11'; then
    fail "a library source is not compiled as C++11"
else
    pass "the library's sources compile as C++11 ($(grep -c '"command".*-std=c++11' "$work/type/compile_commands.json") files)"
fi
quiet "$work/type-empty.log" cmake -S "$source" -B "$work/type-empty" -DCMAKE_BUILD_TYPE= -DBUILD_TESTING=OFF \
    -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF
grep -qx 'CMAKE_BUILD_TYPE:STRING=' "$work/type-empty/CMakeCache.txt" && pass "an empty build type stays empty" ||
    fail "an empty build type became $(grep CMAKE_BUILD_TYPE: "$work/type-empty/CMakeCache.txt")"

echo "$failures failures"
[ "$failures" -eq 0 ]
