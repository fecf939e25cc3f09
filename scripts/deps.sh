#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Installs what building and testing need on Debian 12, through apt-get:
#   deps.sh host|arm|aarch64|mips|mipsel|musl|sanitizers|bench|debian ...
set -euo pipefail

packages=(cmake g++ make ninja-build pkgconf libcjson-dev libgtest-dev python3 python3-cram man-db groff-base git xz-utils shellcheck reuse locales clang-format clang-tidy cppcheck)
for part in "$@"; do
    case "$part" in
        host) ;;
        arm) packages+=(g++-arm-linux-gnueabihf qemu-user googletest libcjson-dev:armhf libstdc++6:armhf) ;;
        aarch64) packages+=(g++-aarch64-linux-gnu qemu-user googletest libcjson-dev:arm64 libstdc++6:arm64) ;;
        # MIPS: cJSON is built from its source package (dpkg-dev unpacks
        # it): Debian has no mips port, and mipsel's multiarch libc would
        # sit beside the cross toolchain's.
        mips) packages+=(g++-mips-linux-gnu qemu-user googletest dpkg-dev) ;;
        mipsel) packages+=(g++-mipsel-linux-gnu qemu-user googletest dpkg-dev) ;;
        # musl's libc and start files for armhf; cJSON and libstdc++ are
        # built from their source packages.
        musl) packages+=(g++-arm-linux-gnueabihf musl-dev:armhf qemu-user googletest dpkg-dev gcc-12-source xz-utils) ;;
        sanitizers) packages+=(clang libclang-rt-14-dev valgrind) ;;
        bench) packages+=(libbenchmark-dev libsimdjson-dev libjson-c-dev) ;;
        # Debian packages, native and cross to armhf, their judge, and the
        # chroot their autopkgtests run in.
        debian) packages+=(debhelper dpkg-dev lintian crossbuild-essential-armhf libcjson-dev:armhf autopkgtest debootstrap) ;;
        *) echo "deps.sh: unknown part '$part'" >&2; exit 2 ;;
    esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
add_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" || $sudo dpkg --add-architecture "$1"
}
if [[ " $* " == *" arm "* || " $* " == *" debian "* || " $* " == *" musl "* ]]; then add_architecture armhf; fi
if [[ " $* " == *" aarch64 "* ]]; then add_architecture arm64; fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
