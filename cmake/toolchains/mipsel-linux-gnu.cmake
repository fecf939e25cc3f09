# Cross build for little-endian MIPS routers: MIPS32r2 (the MT7621's
# 1004Kc, 24Kc, 74Kc), o32, hard float, glibc, with Debian's
# mipsel-linux-gnu toolchain.
#
# cJSON is built for the target as for big-endian MIPS
# (scripts/target_prefix.sh, from Debian's source package), so the tests
# run with the cross toolchain's loader and libc alone rather than beside
# a multiarch libc6:mipsel from another glibc build. Name where it lies:
#
#   cmake -S . -B build-mipsel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel-linux-gnu.cmake \
#         -DSELVAR_TARGET_PREFIX=/path/to/mipsel/prefix
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mipsel)

set(CMAKE_C_COMPILER mipsel-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mipsel-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=mips32r2 -mabi=32 -mhard-float")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")

set(SELVAR_TARGET_PREFIX "" CACHE PATH "Where the libraries built for the target (cJSON) lie")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELVAR_TARGET_PREFIX)

# Only the target's own trees: the build machine's /usr/include and
# /usr/lib hold another architecture's cJSON.
set(CMAKE_FIND_ROOT_PATH /usr/mipsel-linux-gnu ${SELVAR_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation with the cross toolchain's own
# loader and libc.
find_program(QEMU_MIPSEL qemu-mipsel)
if(QEMU_MIPSEL)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_MIPSEL} -L /usr/mipsel-linux-gnu)
endif()
