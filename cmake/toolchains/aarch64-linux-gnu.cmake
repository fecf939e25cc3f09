# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM routers: aarch64 (ARMv8-A), glibc, with
# Debian's aarch64-linux-gnu toolchain and arm64 multiarch libraries
# (libcjson-dev:arm64).
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Multiarch layout: arm64 libraries live in /usr/lib/aarch64-linux-gnu,
# headers such as cjson/cJSON.h are shared in /usr/include.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# (packages as for 32-bit ARM: the system's prefixes too, and a staging
# tree's through CMAKE_PREFIX_PATH)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests run under user-mode emulation with the multiarch loader and libc
# (libc6:arm64), as for 32-bit ARM: no -L sysroot.
find_program(QEMU_AARCH64 qemu-aarch64)
if(QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
endif()
