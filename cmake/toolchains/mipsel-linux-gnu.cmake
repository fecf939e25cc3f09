# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Cross build for little-endian MIPS routers: MIPS32r2 (the MT7621's
# 1004Kc, 24Kc, 74Kc), o32, hard float, glibc, with Debian's
# mipsel-linux-gnu toolchain; everything else as for big-endian MIPS.
#
# cJSON is built for the target as for big-endian MIPS
# (scripts/target_prefix.sh, from Debian's source package), so the tests
# run with the cross toolchain's loader and libc alone rather than beside
# a multiarch libc6:mipsel from another glibc build. Name where it lies:
#
#   cmake -S . -B build-mipsel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel-linux-gnu.cmake \
#         -DSELVAR_TARGET_PREFIX=/path/to/mipsel/prefix
set(selvar_mips_triple mipsel-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/mips-linux-gnu.cmake)
