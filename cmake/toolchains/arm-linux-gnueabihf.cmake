# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Cross build for the router: 32-bit ARMv7-A, hard float, Thumb-2, with
# Debian's arm-linux-gnueabihf toolchain and armhf multiarch libraries
# (libcjson-dev:armhf).
#
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)

# The compiler's defaults are the architecture (Debian's: ARMv7-A, hard
# float, Thumb-2): a firmware's own -mcpu or -march in CMAKE_C_FLAGS and
# CMAKE_CXX_FLAGS goes through alone.
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# Multiarch layout: armhf libraries live in /usr/lib/arm-linux-gnueabihf,
# headers such as cjson/cJSON.h are shared in /usr/include, and packages
# (libselvar-dev:armhf's) in /usr/lib/arm-linux-gnueabihf/cmake: the
# system's prefixes are searched too, with the target's library
# architecture. A firmware's own roots (a staging tree) come first; a
# staging tree's packages are found through CMAKE_PREFIX_PATH.
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests run under user-mode emulation. The loader and libc.so.6 both come
# from the multiarch libc6:armhf (no -L sysroot): mixing the cross
# toolchain's loader with the multiarch libc crashes in fork.
find_program(QEMU_ARM qemu-arm)
if(QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_ARM})
endif()
