#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Sets up a Debian 12 machine and runs every test: the host suite, the same
# suite built for each router platform and run under qemu (ARMv7-A with
# glibc and with musl, aarch64, MIPS big- and little-endian), the
# sanitizer and valgrind runs, the Debian packages (native with the suite,
# armhf cross) and lintian, the fuzz targets for a bounded time.
#   scripts/test.sh            everything
#   SELVAR_SKIP_DEPS=1 ...     without apt-get (all packages in place)
#   SELVAR_FUZZ_SECONDS=N ...  fuzz each target N seconds (default 60)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/build_tree.sh
jobs=$(nproc)

mkdir -p build
[ -n "${SELVAR_SKIP_DEPS-}" ] || scripts/deps.sh host arm aarch64 mips mipsel musl sanitizers bench debian

failed=()
stage() {
    local name=$1 started=$SECONDS
    shift
    echo
    echo "=== $name"
    if "$@"; then
        echo "=== $name: passed ($((SECONDS - started)) s)"
    else
        echo "=== $name: FAILED ($((SECONDS - started)) s)"
        failed+=("$name")
    fi
}

build_and_test() {
    local dir=$1
    shift
    rm -f "$dir.ctest.log"
    build_tree "$dir" -DSELVAR_WARNINGS_AS_ERRORS=ON "$@" || return 1
    (cd "$dir" && ctest -j"$jobs" --output-on-failure) | tee "$dir.ctest.log"
    return "${PIPESTATUS[0]}"
}

# The whole suite, stand-ins and selvarctl included, for a target platform.
# Where its packages can't serve, its cJSON (and libstdc++) are built first,
# once, from one shared copy of the sources: target_prefix.sh knows where
# and names the prefix.
target_suite() {
    local dir=$1 triple=$2 prefix
    prefix=$(scripts/target_prefix.sh "$triple" "build/prefix/$triple" build/sources) || return 1
    build_and_test "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triple.cmake" \
        -DSELVAR_BUILD_STANDINS=ON -DSELVAR_BUILD_TOOLS=ON ${prefix:+"-DSELVAR_TARGET_PREFIX=$prefix"}
}

# The README routes' staging tree builds cJSON from Debian's source.
cjson_source=$(scripts/target_prefix.sh --cjson-source build/sources) || cjson_source=""
stage "host suite" build_and_test build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVAR_PACKAGING_TESTS=ON \
    -DSELVAR_CJSON_SOURCE="$cjson_source" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
stage "clang-format, cppcheck and clang-tidy on the project's own sources" scripts/static_analysis.sh build/host
# The word-at-a-time kernel on this machine too, where the library
# otherwise reads 16 bytes at a time (x86-64, aarch64).
stage "host suite, the portable kernel" build_and_test build/portable -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSELVAR_PORTABLE_KERNEL=ON -DSELVAR_BUILD_BENCHMARKS=OFF
# The contributor's build (CONTRIBUTING): Debug turns the invariants' checks on.
stage "host suite, Debug" build_and_test build/debug -DCMAKE_BUILD_TYPE=Debug -DSELVAR_BUILD_BENCHMARKS=OFF
stage "ARMv7-A suite under qemu-arm" target_suite build/arm arm-linux-gnueabihf
stage "ARMv7-A musl suite under qemu-arm" target_suite build/arm-musl arm-linux-musleabihf
stage "aarch64 suite under qemu-aarch64" target_suite build/aarch64 aarch64-linux-gnu
stage "big-endian MIPS suite under qemu-mips" target_suite build/mips mips-linux-gnu
stage "little-endian MIPS suite under qemu-mipsel" target_suite build/mipsel mipsel-linux-gnu
stage "host suite with AddressSanitizer and UndefinedBehaviorSanitizer" build_and_test build/asan \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVAR_SANITIZE=address,undefined -DSELVAR_BUILD_BENCHMARKS=OFF
# With a cJSON built with ThreadSanitizer too, as an integrator's
# whole-tree sanitizer build has it: its race on its own error pointer is
# suppressed by the file the library installs (one test runs without it).
tsan_cjson() {
    local prefix=$root/build/prefix/tsan-cjson
    [ -n "$cjson_source" ] || { echo "no cJSON source to build with ThreadSanitizer" >&2; return 1; }
    mkdir -p "$prefix/include/cjson" "$prefix/lib"
    cp "$cjson_source/cJSON.h" "$prefix/include/cjson/"
    cc -fsanitize=thread -O1 -g -fPIC -shared -Wl,-soname,libcjson.so.1 -o "$prefix/lib/libcjson.so.1" \
        "$cjson_source/cJSON.c" && ln -sf libcjson.so.1 "$prefix/lib/libcjson.so" && echo "$prefix"
}
tsan_suite() {
    local prefix
    prefix=$(tsan_cjson) || return 1
    TSAN_OPTIONS="suppressions=$root/share/tsan.supp" build_and_test build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSELVAR_SANITIZE=thread -DSELVAR_BUILD_BENCHMARKS=OFF -DSELVAR_CJSON_INSTRUMENTED=ON \
        -DCJSON_INCLUDE_DIR="$prefix/include" -DCJSON_LIBRARY="$prefix/lib/libcjson.so"
}
stage "host suite with ThreadSanitizer, cJSON built with it" tsan_suite
# Against cJSON 1.7.15 as upstream released it: Debian's carries fixes
# that change what it reads (a number longer than 63 characters, read
# whole), and the library's answers must be every supported cJSON's.
upstream_cjson_suite() {
    local prefix=$root/build/prefix/upstream-cjson orig
    orig=$(ls "$(dirname "$cjson_source")"/cjson_*.orig.tar.gz 2>/dev/null | head -1)
    [ -n "$orig" ] || { echo "no cJSON release tarball beside $cjson_source" >&2; return 1; }
    rm -rf "$prefix" && mkdir -p "$prefix/source" "$prefix/include/cjson" "$prefix/lib"
    tar -xzf "$orig" -C "$prefix/source" --strip-components=1
    cp "$prefix/source/cJSON.h" "$prefix/include/cjson/"
    # As its own CMake builds it by default (ENABLE_LOCALES).
    cc -O2 -DENABLE_LOCALES -fPIC -shared -Wl,-soname,libcjson.so.1 -o "$prefix/lib/libcjson.so.1" "$prefix/source/cJSON.c" &&
        ln -sf libcjson.so.1 "$prefix/lib/libcjson.so" || return 1
    build_and_test build/upstream-cjson -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELVAR_BUILD_BENCHMARKS=OFF \
        -DCJSON_INCLUDE_DIR="$prefix/include" -DCJSON_LIBRARY="$prefix/lib/libcjson.so"
}
stage "host suite against cJSON 1.7.15 as upstream released it" upstream_cjson_suite
stage "host suite under valgrind" build_and_test build/valgrind -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSELVAR_BUILD_BENCHMARKS=OFF "-DSELVAR_TEST_WRAPPER=valgrind;--quiet;--vgdb=no;--leak-check=full;--show-leak-kinds=definite,indirect,possible;--errors-for-leak-kinds=definite,indirect,possible;--error-exitcode=1"
# A container's seccomp profile: unshare, setns, mount and namespace flags
# to clone refused. The test programs run through their path seam, what
# truly needs a namespace is skipped with its reason, and the machine's own
# /opt/vorlex, /tmp/devices.json and /tmp/ac_mac_list stay as they were.
machine_files() { ls -ld /opt/vorlex /tmp/devices.json /tmp/ac_mac_list 2>/dev/null || true; }
refused_suite() {
    local before status
    before=$(machine_files)
    rm -f build/refused.ctest.log
    (cd build/host && tests/deny_namespaces ctest -j"$jobs" --output-on-failure) | tee build/refused.ctest.log
    status=${PIPESTATUS[0]}
    [ "$(machine_files)" = "$before" ] || { echo "the machine's own /opt or /tmp files changed"; return 1; }
    return "$status"
}
stage "host suite where namespaces are refused" refused_suite
debian_packages() {
    rm -f build/debian.ctest.log
    tests/packaging/debian_builds.sh . build/debian "$root/build/host/tests/deny_namespaces" || return 1
    # The native build ran the whole suite: count it with the others.
    grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" build/debian/native.log | tail -1 >build/debian.ctest.log
}
stage "Debian packages: native with the suite where namespaces are refused, armhf cross, lintian, find_package from the installed armhf -dev" debian_packages
stage "fuzzing, ${SELVAR_FUZZ_SECONDS:-60} s a target" scripts/fuzz.sh "${SELVAR_FUZZ_SECONDS:-60}"

# ctest's closing lines of every suite, and their sum.
echo
passed=0 failing=0
for log in build/host build/portable build/debug build/refused build/arm build/arm-musl build/aarch64 build/mips build/mipsel build/asan build/tsan build/upstream-cjson build/valgrind build/debian; do
    [ -f "$log.ctest.log" ] || continue
    line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log.ctest.log" | tail -1 || true)
    [ -n "$line" ] || continue
    echo "$log: $line"
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failing=$((failing + bad))
done
echo "$passed passed, $failing failed"
if [ "${#failed[@]}" -eq 0 ]; then
    echo "all stages passed"
else
    echo "failed stages: ${failed[*]}"
    exit 1
fi
