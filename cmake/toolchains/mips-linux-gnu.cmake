# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Cross build for big-endian MIPS routers: MIPS32r2 (24Kc, 74Kc), o32,
# hard float, glibc, with Debian's mips-linux-gnu toolchain.
# (mipsel-linux-gnu.cmake is this file for little-endian MIPS.)
#
# Debian 12 has no mips port, so no libcjson:mips: build cJSON for the
# target (scripts/target_prefix.sh does, from Debian's source package) and
# name where it lies:
#
#   cmake -S . -B build-mips -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mips-linux-gnu.cmake \
#         -DSELVAR_TARGET_PREFIX=/path/to/mips/prefix
if(NOT selvar_mips_triple)
  set(selvar_mips_triple mips-linux-gnu)
endif()
string(REGEX REPLACE "-.*" "" selvar_mips_processor ${selvar_mips_triple})  # mips or mipsel

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${selvar_mips_processor})

# The compiler's defaults are the architecture (Debian's: MIPS32r2, o32,
# hard float); a firmware's own -march goes through alone.
set(CMAKE_C_COMPILER ${selvar_mips_triple}-gcc)
set(CMAKE_CXX_COMPILER ${selvar_mips_triple}-g++)

set(SELVAR_TARGET_PREFIX "" CACHE PATH "Where the libraries built for the target (cJSON) lie")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELVAR_TARGET_PREFIX)

# Only the target's own trees (after a firmware's own roots): the build
# machine's /usr/include and /usr/lib hold another architecture's cJSON.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${selvar_mips_triple} ${SELVAR_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation with the cross toolchain's own
# loader and libc.
find_program(QEMU_${selvar_mips_processor} qemu-${selvar_mips_processor})
if(QEMU_${selvar_mips_processor})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_${selvar_mips_processor}} -L /usr/${selvar_mips_triple})
endif()
