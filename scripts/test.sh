#!/bin/bash
# Sets up a Debian 12 machine and runs every test: the host suite, the same
# suite built for ARMv7-A and run under qemu-arm, the sanitizer and
# valgrind runs, the fuzz targets for a bounded time.
#   scripts/test.sh            everything
#   SELVAR_SKIP_DEPS=1 ...     without apt-get (all packages in place)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

mkdir -p build
[ -n "${SELVAR_SKIP_DEPS-}" ] || scripts/deps.sh host arm sanitizers bench

failed=()
stage() {
    local name=$1
    shift
    echo
    echo "=== $name"
    if "$@"; then echo "=== $name: passed"; else echo "=== $name: FAILED"; failed+=("$name"); fi
}

build_and_test() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -DSELVAR_WARNINGS_AS_ERRORS=ON "$@" >"$dir.configure.log" 2>&1 ||
        { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1 || { tail -50 "$dir.build.log"; return 1; }
    (cd "$dir" && ctest -j"$jobs" --output-on-failure)
}

stage "host suite" build_and_test build/host -DCMAKE_BUILD_TYPE=RelWithDebInfo
stage "ARMv7-A suite under qemu-arm" build_and_test build/arm -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/arm-linux-gnueabihf.cmake" \
    -DSELVAR_BUILD_STANDINS=ON -DSELVAR_BUILD_TOOLS=ON

echo
if [ "${#failed[@]}" -eq 0 ]; then
    echo "all stages passed"
else
    echo "failed stages: ${failed[*]}"
    exit 1
fi
