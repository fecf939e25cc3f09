# Cross build for big-endian MIPS routers: MIPS32r2 (24Kc, 74Kc), o32,
# hard float, glibc, with Debian's mips-linux-gnu toolchain.
#
# Debian 12 has no mips port, so no libcjson:mips: build cJSON for the
# target (scripts/target_prefix.sh does, from Debian's source package) and
# name where it lies:
#
#   cmake -S . -B build-mips -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mips-linux-gnu.cmake \
#         -DSELVAR_TARGET_PREFIX=/path/to/mips/prefix
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)
set(CMAKE_C_FLAGS_INIT "-march=mips32r2 -mabi=32 -mhard-float")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")

set(SELVAR_TARGET_PREFIX "" CACHE PATH "Where the libraries built for the target (cJSON) lie")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SELVAR_TARGET_PREFIX)

# Only the target's own trees: the build machine's /usr/include and
# /usr/lib hold another architecture's cJSON.
set(CMAKE_FIND_ROOT_PATH /usr/mips-linux-gnu ${SELVAR_TARGET_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests run under user-mode emulation with the cross toolchain's own
# loader and libc.
find_program(QEMU_MIPS qemu-mips)
if(QEMU_MIPS)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_MIPS} -L /usr/mips-linux-gnu)
endif()
