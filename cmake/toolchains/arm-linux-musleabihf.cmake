# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Cross build for ARMv7-A routers whose firmware links musl (hard float,
# Thumb-2), with Debian's arm-linux-gnueabihf toolchain and musl-dev:armhf:
# C through Debian's arm-linux-musleabihf-gcc, C++ through the wrapper
# beside this file.
#
# Debian has neither cJSON nor libstdc++ for musl. The library needs only
# cJSON; the test suites need a libstdc++ too, and their helpers the
# kernel's headers, which musl does not ship. scripts/target_prefix.sh
# builds both from Debian's source packages and links the kernel headers
# of the ARM cross toolchain; name where they lie:
#
#   cmake -S . -B build-musl -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-musleabihf.cmake \
#         -DSELVAR_TARGET_PREFIX=/path/to/musl/prefix
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7-a)

set(CMAKE_C_COMPILER arm-linux-musleabihf-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_CURRENT_LIST_DIR}/arm-linux-musleabihf-g++)
# The binutils are the ARM toolchain's: no arm-linux-musleabihf-* exist.
foreach(tool ar ranlib strip nm objcopy objdump readelf)
  string(TOUPPER ${tool} name)
  find_program(CMAKE_${name} arm-linux-gnueabihf-${tool})
endforeach()
# The architecture is the ARM compiler's default (ARMv7-A, hard float,
# Thumb-2); a firmware's own -mcpu goes through alone.

set(SELVAR_TARGET_PREFIX "" CACHE PATH "Where the libraries built for the target (cJSON, libstdc++) lie")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELVAR_TARGET_PREFIX)
# A libstdc++ built for musl brings its own headers: use those.
file(GLOB musl_cxx_headers LIST_DIRECTORIES true "${SELVAR_TARGET_PREFIX}/c++/include/c++/*")
if(SELVAR_TARGET_PREFIX AND musl_cxx_headers)
  list(GET musl_cxx_headers 0 cxx)
  string(APPEND CMAKE_CXX_FLAGS_INIT
         " -nostdinc++ -isystem ${cxx} -isystem ${cxx}/arm-linux-musleabihf -isystem ${cxx}/backward")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${SELVAR_TARGET_PREFIX}/c++/lib")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${SELVAR_TARGET_PREFIX}/c++/lib")
endif()

# The kernel's headers, after musl's own.
if(SELVAR_TARGET_PREFIX AND EXISTS "${SELVAR_TARGET_PREFIX}/kernel-headers")
  string(APPEND CMAKE_C_FLAGS_INIT " -idirafter ${SELVAR_TARGET_PREFIX}/kernel-headers")
  string(APPEND CMAKE_CXX_FLAGS_INIT " -idirafter ${SELVAR_TARGET_PREFIX}/kernel-headers")
endif()

# musl's libc.so is also its loader; the ABI gate checks imports against it.
set(SELVAR_TARGET_LIBC /usr/lib/arm-linux-musleabihf/libc.so)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-musleabihf)
# Only the target's own trees (after a firmware's own roots): /usr/include
# holds glibc's headers.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/lib/arm-linux-musleabihf ${SELVAR_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation with musl's loader (musl:armhf's
# /lib/ld-musl-armhf.so.1).
find_program(QEMU_ARM qemu-arm)
if(QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_ARM})
endif()
