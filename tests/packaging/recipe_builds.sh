#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The project's CMake run exactly as OpenWrt's cmake.mk, Buildroot's
# pkg-cmake.mk and Yocto's cmake.bbclass run it: cross to ARMv7-A with the
# toolchain alone (no emulator), no GoogleTest, the recipe's own options,
# each build system's default generator (Ninja for OpenWrt and Yocto,
# make for Buildroot, whose toolchain file names the system "Buildroot").
# Each staged tree must hold the runtime library, the header, the
# pkg-config file and the CMake package, and nothing but the library may be
# built. (recipe_fields.sh checks the recipes' own fields.)
#
#   recipe_builds.sh SOURCE WORK CJSON_INCLUDE_DIR
set -u
source=$(cd "$1" && pwd) work=$2 cjson_include=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
quiet() { local log=$1; shift; "$@" >"$log" 2>&1 || { tail -40 "$log"; return 1; }; }

cc=arm-linux-gnueabihf-gcc cxx=arm-linux-gnueabihf-g++
target_cflags="-Os -pipe -march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb"
rm -rf "$work"
# The recipes' staging directory: cJSON's header, as its package stages it.
staging=$work/staging
mkdir -p "$staging/usr/include"
cp -r "$cjson_include/cjson" "$staging/usr/include/"

# What every recipe's staged tree must hold, under usr/.
check_staged() {
    local style=$1 tree=$2 build=$3
    local file
    for file in lib/libselvar.so.1 lib/libselvar.so include/selvar.h lib/pkgconfig/selvar.pc \
        lib/cmake/selvar/selvarConfig.cmake lib/cmake/selvar/selvarConfigVersion.cmake \
        lib/cmake/selvar/selvarTargets.cmake; do
        [ -e "$tree/usr/$file" ] || fail "$style: usr/$file not staged"
    done
    if readelf -hW "$tree/usr/lib/libselvar.so.1" 2>/dev/null | grep -q 'Machine:.*ARM'; then
        pass "$style: staged an ARM libselvar.so.1, header, pkg-config file and CMake package"
    else
        fail "$style: no ARM library staged"
    fi
    local needed
    needed=$(readelf -dW "$tree/usr/lib/libselvar.so.1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | xargs)
    [ "$needed" = libc.so.6 ] && pass "$style: NEEDED $needed" || fail "$style: NEEDED is '$needed'"
    if grep -rqs "$work" "$tree/usr/lib/cmake" "$tree/usr/lib/pkgconfig"; then fail "$style: absolute build paths in the package files"; fi
    local dir
    for dir in tests stand-ins tools bench googletest; do
        [ ! -e "$build/$dir" ] || fail "$style: built $dir"
    done
    [ ! -e "$build/CTestTestfile.cmake" ] || fail "$style: tests registered"
    ! grep -q GTest "$build/CMakeCache.txt" || fail "$style: looked for GoogleTest"
}

# --- OpenWrt: include/cmake.mk's Build/Configure/Default, CMAKE_INSTALL:=1
build=$work/openwrt/build
mkdir -p "$build"
if (cd "$build" && quiet "$work/openwrt.configure.log" env CFLAGS="$target_cflags" CXXFLAGS="$target_cflags" LDFLAGS="" \
        cmake --no-warn-unused-cli -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_VERSION=1 -DCMAKE_SYSTEM_PROCESSOR=arm \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
        -DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER="$(command -v $cc)" -DCMAKE_CXX_COMPILER_LAUNCHER= \
        -DCMAKE_CXX_COMPILER="$(command -v $cxx)" -DCMAKE_ASM_COMPILER="$(command -v $cc)" \
        -DCMAKE_EXE_LINKER_FLAGS:STRING= -DCMAKE_MODULE_LINKER_FLAGS:STRING=-Wl,-Bsymbolic-functions \
        -DCMAKE_SHARED_LINKER_FLAGS:STRING=-Wl,-Bsymbolic-functions -DCMAKE_AR="$(command -v arm-linux-gnueabihf-ar)" \
        -DCMAKE_NM="$(command -v arm-linux-gnueabihf-nm)" -DCMAKE_RANLIB="$(command -v arm-linux-gnueabihf-ranlib)" \
        "-DCMAKE_FIND_ROOT_PATH=$staging/usr;/usr/arm-linux-gnueabihf" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
        -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY -DCMAKE_STRIP=: \
        -DCMAKE_INSTALL_PREFIX=/usr -DDL_LIBRARY="$staging" -DCMAKE_PREFIX_PATH="$staging" -DCMAKE_SKIP_RPATH=TRUE \
        -DCMAKE_EXPORT_PACKAGE_REGISTRY=FALSE -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=TRUE \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=FALSE -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=TRUE \
        -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=FALSE -DCMAKE_FIND_PACKAGE_NO_SYSTEM_PACKAGE_REGISTRY=TRUE \
        -DBUILD_TESTING=OFF -G Ninja -DSELVAR_NEEDED_LIBS="" "$source") &&
    quiet "$work/openwrt.build.log" ninja -C "$build" -j"$(nproc)" &&
    DESTDIR="$work/openwrt/ipkg-install" quiet "$work/openwrt.install.log" ninja -C "$build" install; then
    check_staged OpenWrt "$work/openwrt/ipkg-install" "$build"
else
    fail "OpenWrt: configure, build or install failed"
fi

# --- Buildroot: pkg-cmake.mk's target configure, with its toolchain file (Debian's cross
# compiler carries its sysroot itself)
build=$work/buildroot/build
mkdir -p "$build"
# Buildroot's platform module: a Linux that searches no lib32/lib64.
mkdir -p "$work/buildroot/Platform"
cat >"$work/buildroot/Platform/Buildroot.cmake" <<CMAKE
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM \${CMAKE_SYSTEM_NAME})
include(Platform/Linux)
set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB32_PATHS FALSE)
set_property(GLOBAL PROPERTY FIND_LIBRARY_USE_LIB64_PATHS FALSE)
CMAKE
# Buildroot's support/misc/toolchainfile.cmake.in as it writes one, for a
# configuration without BR2_ENABLE_RUNTIME_DEBUG: every setting only where
# none is defined, the build type among them; pkg-cmake.mk passes no build
# type on the command line. (\$1: the build type, or empty for a
# toolchain file that sets none.)
br_cflags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -O2 -g0 -D_FORTIFY_SOURCE=1"
br_cflags="$br_cflags -march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard"
buildroot_toolchain_file() {
    local build_type=$1
    cat <<CMAKE
list(APPEND CMAKE_MODULE_PATH "$work/buildroot")
if(NOT DEFINED CMAKE_SYSTEM_NAME)
  set(CMAKE_SYSTEM_NAME Buildroot)
endif()
if(NOT DEFINED CMAKE_SYSTEM_VERSION)
  set(CMAKE_SYSTEM_VERSION 1)
endif()
if(NOT DEFINED CMAKE_SYSTEM_PROCESSOR)
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
endif()
CMAKE
    [ -z "$build_type" ] || cat <<CMAKE
if(NOT DEFINED CMAKE_C_FLAGS_DEBUG)
  set(CMAKE_C_FLAGS_DEBUG "" CACHE STRING "Debug CFLAGS")
endif()
if(NOT DEFINED CMAKE_C_FLAGS_RELEASE)
  set(CMAKE_C_FLAGS_RELEASE " -DNDEBUG" CACHE STRING "Release CFLAGS")
endif()
if(NOT DEFINED CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE $build_type CACHE STRING "Buildroot build configuration")
endif()
if(NOT DEFINED CMAKE_C_FLAGS)
  set(CMAKE_C_FLAGS "$br_cflags" CACHE STRING "Buildroot CFLAGS")
endif()
if(NOT DEFINED CMAKE_CXX_FLAGS_DEBUG)
  set(CMAKE_CXX_FLAGS_DEBUG "" CACHE STRING "Debug CXXFLAGS")
endif()
if(NOT DEFINED CMAKE_CXX_FLAGS_RELEASE)
  set(CMAKE_CXX_FLAGS_RELEASE " -DNDEBUG" CACHE STRING "Release CXXFLAGS")
endif()
if(NOT DEFINED CMAKE_CXX_FLAGS)
  set(CMAKE_CXX_FLAGS "$br_cflags" CACHE STRING "Buildroot CXXFLAGS")
endif()
CMAKE
    cat <<CMAKE
if(NOT DEFINED CMAKE_INSTALL_SO_NO_EXE)
  set(CMAKE_INSTALL_SO_NO_EXE 0)
endif()
if(NOT DEFINED CMAKE_PROGRAM_PATH)
  set(CMAKE_PROGRAM_PATH "/usr/bin")
endif()
if(NOT DEFINED CMAKE_FIND_ROOT_PATH)
  set(CMAKE_FIND_ROOT_PATH "$staging")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
if(NOT DEFINED CMAKE_C_COMPILER)
  set(CMAKE_C_COMPILER "$(command -v $cc)")
endif()
if(NOT DEFINED CMAKE_CXX_COMPILER)
  set(CMAKE_CXX_COMPILER "$(command -v $cxx)")
endif()
CMAKE
}
buildroot_configure() {
    local toolchain=$1 build=$2 log=$3
    shift 3
    mkdir -p "$build"
    (cd "$build" && quiet "$log" cmake "$source" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_COLOR_MAKEFILE=OFF -DBUILD_DOC=OFF -DBUILD_DOCS=OFF \
        -DBUILD_EXAMPLE=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TEST=OFF -DBUILD_TESTS=OFF -DBUILD_TESTING=OFF \
        -DBUILD_SHARED_LIBS=ON -DSELVAR_NEEDED_LIBS="" "$@")
}
# The library's compile line: the build type's flags come last.
library_cxx_flags() { sed -n 's/^CXX_FLAGS = //p' "$1/CMakeFiles/selvar.dir/flags.make"; }

buildroot_toolchain_file Release >"$work/buildroot/toolchainfile.cmake"
if buildroot_configure "$work/buildroot/toolchainfile.cmake" "$build" "$work/buildroot.configure.log" &&
    quiet "$work/buildroot.build.log" make -C "$build" -j"$(nproc)" &&
    quiet "$work/buildroot.install.log" make -C "$build" DESTDIR="$work/buildroot/staging" install/fast &&
    quiet "$work/buildroot.target.log" make -C "$build" DESTDIR="$work/buildroot/target" install/fast; then
    check_staged Buildroot "$work/buildroot/staging" "$build"
    [ -e "$work/buildroot/target/usr/lib/libselvar.so.1" ] || fail "Buildroot: nothing in the target tree"
    flags=$(library_cxx_flags "$build")
    if [[ "$flags" =~ ^"$br_cflags"\ +-DNDEBUG\  && "$flags" != *-Os* ]]; then
        pass "Buildroot: the toolchain file's Release and its flags reach the compiler: $flags"
    else
        fail "Buildroot: the compiler gets '$flags', not the toolchain file's Release"
    fi
else
    fail "Buildroot: configure, build or install failed"
fi
# With BR2_PACKAGE_SELVAR_SELVARCTL: selvar.mk's options for selvarctl,
# which links the firmware's three libraries (here the file-backed
# stand-ins, built apart and staged as a firmware's packages stage theirs)
# and the target's cJSON (Debian's armhf one, staged as Buildroot stages
# its cjson package), and builds no stand-in of its own.
armhf_cjson=$(ls /usr/lib/arm-linux-gnueabihf/libcjson.so.1* 2>/dev/null | head -1)
if [ -n "$armhf_cjson" ]; then
    mkdir -p "$staging/usr/lib"
    cp -a /usr/lib/arm-linux-gnueabihf/libcjson.so* "$staging/usr/lib/"
    firmware=$work/buildroot/firmware-build
    tools=$work/buildroot/tools-build
    if buildroot_configure "$work/buildroot/toolchainfile.cmake" "$firmware" "$work/buildroot-firmware.configure.log" \
            -DSELVAR_BUILD_STANDINS=ON &&
        quiet "$work/buildroot-firmware.build.log" make -C "$firmware" -j"$(nproc)" standin_agent standin_device_table \
            standin_access_control &&
        for part in agent:vxagent device_table:devtab access_control:acl; do
            cp "$firmware/stand-ins/libstandin_${part%%:*}.so" "$staging/usr/lib/lib${part#*:}.so"
        done &&
        LDFLAGS="-L$staging/usr/lib" buildroot_configure "$work/buildroot/toolchainfile.cmake" "$tools" \
            "$work/buildroot-tools.configure.log" -DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=OFF \
            -DSELVARCTL_AGENT_LIBRARY=vxagent -DSELVARCTL_DEVICE_TABLE_LIBRARY=devtab -DSELVARCTL_ACCESS_CONTROL_LIBRARY=acl &&
        quiet "$work/buildroot-tools.build.log" make -C "$tools" -j"$(nproc)" &&
        quiet "$work/buildroot-tools.target.log" make -C "$tools" DESTDIR="$work/buildroot/tools-target" install/fast; then
        target=$work/buildroot/tools-target/usr
        if readelf -hW "$target/bin/selvarctl" 2>/dev/null | grep -q 'Machine:.*ARM' &&
            [ ! -e "$target/lib/selvar" ] && [ ! -e "$tools/stand-ins" ] && [ -f "$target/share/man/man1/selvarctl.1" ]; then
            pass "Buildroot with selvarctl: an ARM selvarctl on the firmware's libraries, its man page, no stand-in built"
        else
            fail "Buildroot with selvarctl: built $(find "$tools" -mindepth 1 -maxdepth 1 -printf '%f '); the target tree holds $(cd "$target" && find . -type f | sort | xargs)"
        fi
    else
        fail "Buildroot with selvarctl: configure, build or install failed"
    fi
else
    echo "skipped: Buildroot with selvarctl (no armhf cJSON to link it against)"
fi
# A toolchain file that sets no build type: the project's MinSizeRel.
buildroot_toolchain_file "" >"$work/buildroot/bare-toolchainfile.cmake"
bare=$work/buildroot/bare-build
if buildroot_configure "$work/buildroot/bare-toolchainfile.cmake" "$bare" "$work/buildroot-bare.configure.log"; then
    flags=$(library_cxx_flags "$bare")
    if grep -qx 'CMAKE_BUILD_TYPE:STRING=MinSizeRel' "$bare/CMakeCache.txt" && [[ "$flags" == *"-Os -DNDEBUG"* ]]; then
        pass "Buildroot without a build type: MinSizeRel, $flags"
    else
        fail "Buildroot without a build type: $(grep CMAKE_BUILD_TYPE: "$bare/CMakeCache.txt"), flags '$flags'"
    fi
else
    fail "Buildroot without a build type: configure failed"
fi

# --- Yocto: cmake.bbclass's toolchain file and do_configure; no BUILD_TESTING
build=$work/yocto/build
mkdir -p "$build"
cat >"$work/yocto/toolchain.cmake" <<CMAKE
set( CMAKE_SYSTEM_NAME Linux )
set( CMAKE_SYSTEM_PROCESSOR arm )
set( CMAKE_C_COMPILER $cc )
set( CMAKE_CXX_COMPILER $cxx )
set( CMAKE_ASM_COMPILER $cc )
find_program( CMAKE_AR arm-linux-gnueabihf-ar DOC "Archiver" REQUIRED )
set( CMAKE_C_FLAGS "$target_cflags" CACHE STRING "CFLAGS" )
set( CMAKE_CXX_FLAGS "$target_cflags" CACHE STRING "CXXFLAGS" )
set( CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CFLAGS for release" )
set( CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CXXFLAGS for release" )
set( CMAKE_FIND_ROOT_PATH $staging /usr/arm-linux-gnueabihf )
set( CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER )
set( CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY )
set( CMAKE_INSTALL_RPATH "" )
set( CMAKE_BUILD_RPATH_USE_ORIGIN ON )
CMAKE
# EXTRA_OECMAKE, as the recipe has it (with SELVAR_NEEDED empty, its
# inline Python gives nothing).
recipe=$source/packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb
extra_oecmake=$(awk '/^EXTRA_OECMAKE \+= "/ { on = 1 } on { print } on && /"$/ { exit }' "$recipe" | tr -d '\\\n' |
    sed -e 's/^EXTRA_OECMAKE += "//' -e 's/"$//' -e "s/'\${@[^}]*}'//g")
[ -n "$extra_oecmake" ] || fail "Yocto: no EXTRA_OECMAKE += in the recipe"
# shellcheck disable=SC2086
if (cd "$build" && quiet "$work/yocto.configure.log" cmake -G Ninja -DCMAKE_MAKE_PROGRAM=ninja "$source" \
        -DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_BINDIR:PATH=bin -DCMAKE_INSTALL_SBINDIR:PATH=sbin \
        -DCMAKE_INSTALL_LIBEXECDIR:PATH=libexec -DCMAKE_INSTALL_SYSCONFDIR:PATH=/etc \
        -DCMAKE_INSTALL_SHAREDSTATEDIR:PATH=com -DCMAKE_INSTALL_LOCALSTATEDIR:PATH=/var \
        -DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_INCLUDEDIR:PATH=include \
        -DCMAKE_INSTALL_DATAROOTDIR:PATH=share -DLIB_SUFFIX= -DCMAKE_INSTALL_SO_NO_EXE=0 \
        -DCMAKE_TOOLCHAIN_FILE="$work/yocto/toolchain.cmake" -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 \
        -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON -DFETCHCONTENT_FULLY_DISCONNECTED=ON $extra_oecmake -Wno-dev) &&
    quiet "$work/yocto.build.log" cmake --build "$build" --target all &&
    DESTDIR="$work/yocto/image" quiet "$work/yocto.install.log" cmake --build "$build" --target install; then
    check_staged Yocto "$work/yocto/image" "$build"
else
    fail "Yocto: configure, build or install failed"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
