#!/bin/bash
# Installs what building and testing need on Debian 12, through apt-get:
#   deps.sh host|arm|sanitizers|bench|debian ...
set -euo pipefail

packages=(cmake g++ make pkgconf libcjson-dev libgtest-dev python3)
for part in "$@"; do
    case "$part" in
        host) ;;
        arm) packages+=(g++-arm-linux-gnueabihf qemu-user googletest libcjson-dev:armhf libstdc++6:armhf) ;;
        sanitizers) packages+=(clang libclang-rt-14-dev valgrind) ;;
        bench) packages+=(libbenchmark-dev) ;;
        # Debian packages, native and cross to armhf, and their judge.
        debian) packages+=(debhelper dpkg-dev lintian crossbuild-essential-armhf libcjson-dev:armhf) ;;
        *) echo "deps.sh: unknown part '$part'" >&2; exit 2 ;;
    esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [[ " $* " == *" arm "* || " $* " == *" debian "* ]] && ! dpkg --print-foreign-architectures | grep -qx armhf; then
    $sudo dpkg --add-architecture armhf
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${packages[@]}"
