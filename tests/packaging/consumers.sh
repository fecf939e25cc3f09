#!/bin/bash
# The three ways a firmware build takes the library, each linking and
# running a small program (consumer/consumer.c):
#   pkg-config        from a staged sysroot (DESTDIR install)
#   find_package      from an installed prefix, moved elsewhere afterwards
#   add_subdirectory  the source tree in a parent project: the library alone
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

# --- pkg-config, from a sysroot staged with DESTDIR
sysroot=$work/sysroot
DESTDIR=$sysroot quiet "$work/stage.log" cmake --install "$work/library"
pc_dir=$(dirname "$(find "$sysroot" -name selvar.pc | head -1)")
export PKG_CONFIG_SYSROOT_DIR=$sysroot PKG_CONFIG_LIBDIR=$pc_dir
flags=$(pkg-config --cflags --libs selvar) || fail "pkg-config does not know selvar"
echo "pkg-config --cflags --libs selvar: $flags"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
# shellcheck disable=SC2086
if cc -o "$work/by-pkg-config" "$here/consumer/consumer.c" $flags -lcjson &&
    LD_LIBRARY_PATH=$(echo "$flags" | sed -n 's/.*-L\([^ ]*\).*/\1/p') "$work/by-pkg-config"; then
    pass "pkg-config: linked and ran"
else
    fail "pkg-config: the consumer did not link or run"
fi

# The Runtime component is what a router image takes: the library alone.
DESTDIR=$work/runtime quiet "$work/runtime.log" cmake --install "$work/library" --component Runtime
runtime=$(cd "$work/runtime" && find . -type f -o -type l | sed 's|.*/||' | sort | xargs)
[ "$runtime" = "libselvar.so.1 libselvar.so.1.0.0" ] && pass "component Runtime: $runtime" ||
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
cmake_minimum_required(VERSION 3.18)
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

echo "$failures failures"
[ "$failures" -eq 0 ]
