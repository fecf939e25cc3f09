#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# cJSON's floor, 1.7.13: a cJSON whose header says 1.7.12 is refused, with
# the version found and the one needed, both by the build and by selvar's
# CMake package.
#   cjson_floor.sh SOURCE WORK CJSON_INCLUDE_DIR CJSON_LIBRARY
set -u
source=$1 work=$2 cjson_include=$3 cjson_library=$4
rm -rf "$work"
old=$work/cjson-1.7.12
mkdir -p "$old/include/cjson" "$old/lib"
sed -e 's/^#define CJSON_VERSION_PATCH .*/#define CJSON_VERSION_PATCH 12/' \
    -e 's/^#define CJSON_VERSION_MINOR .*/#define CJSON_VERSION_MINOR 7/' \
    "$cjson_include/cjson/cJSON.h" >"$old/include/cjson/cJSON.h"
cp -L "$cjson_library" "$old/lib/libcjson.so"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# CMake wraps its messages: the log's words on one line.
says() { tr -s ' \n' '  ' <"$1" | grep -qF "$2"; }
library_only=(-DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF)

# The build.
if cmake -S "$source" -B "$work/old" "${library_only[@]}" -DCJSON_INCLUDE_DIR="$old/include" >"$work/old.log" 2>&1; then
    fail "the build took cJSON 1.7.12"
elif says "$work/old.log" "cJSON 1.7.12 found ($old/include/cjson/cJSON.h): selvar needs cJSON 1.7.13 or newer"; then
    echo "ok: the build refuses cJSON 1.7.12 and says why"
else
    cat "$work/old.log"; fail "the build's message"
fi

# The package, installed, and a consumer that finds only the old cJSON.
cmake -S "$source" -B "$work/build" "${library_only[@]}" -DCMAKE_INSTALL_PREFIX="$work/prefix" >"$work/build.log" 2>&1 &&
    cmake --build "$work/build" >>"$work/build.log" 2>&1 && cmake --install "$work/build" >>"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "the library did not build"; exit 1; }
mkdir -p "$work/consumer"
cat >"$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.10)
project(consumer C)
find_package(selvar CONFIG REQUIRED)
CMAKE
if cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_PREFIX_PATH="$old;$work/prefix" \
    >"$work/consumer.log" 2>&1; then
    fail "find_package took cJSON 1.7.12"
elif says "$work/consumer.log" "selvar needs cJSON 1.7.13 or newer; $old/include/cjson/cJSON.h is 1.7.12"; then
    echo "ok: find_package refuses cJSON 1.7.12 and says why"
else
    cat "$work/consumer.log"; fail "find_package's message"
fi
if cmake -S "$work/consumer" -B "$work/consumer/build-good" -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/good.log" 2>&1; then
    echo "ok: find_package takes the cJSON the build had"
else
    cat "$work/good.log"; fail "find_package refused the cJSON the build had"
fi
echo "$failures failures"
[ "$failures" -eq 0 ]
