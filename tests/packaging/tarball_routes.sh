#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The release tarball as a firmware engineer who downloads it meets it:
# made by scripts/release_hashes.sh from HEAD, unpacked, and each of its
# own recipes taken as its build system takes it. Each must take its
# source from the unpacked tree (Buildroot's local site, copied as
# Buildroot copies it; OpenWrt's Build/Prepare, run as OpenWrt runs it;
# Yocto's externalsrc, read in place) and build there, as the suite's
# recipe emulations build, the tarball's own version: no other source,
# no other version.
#
#   tarball_routes.sh SOURCE WORK CJSON_INCLUDE_DIR
set -u
source=$(cd "$1" && pwd) work=$2 cjson_include=$3
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s "$@"; }
rm -rf "$work"
mkdir -p "$work"
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" != "$source" ]; then
    echo "skipped: $source is no git checkout to make a release tarball of"
    exit 77
fi

made=$("$source/scripts/release_hashes.sh" HEAD "$work/release") || { fail "release_hashes.sh HEAD"; exit 1; }
tarball=$(sed -n 's/^tarball: //p' <<<"$made")
version=$(sed -n 's/^version: //p' <<<"$made")
mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
tree=$work/unpacked/selvar-$version
[ -f "$tree/CMakeLists.txt" ] && pass "$(basename "$tarball") unpacks to selvar-$version/" || { fail "no selvar-$version/ in the tarball"; exit 1; }
[ ! -e "$tree/packaging/pinned" ] && pass "the tarball leaves the recipes pinned to the last release out" ||
    fail "the tarball holds packaging/pinned"
tree=$(cd "$tree" && pwd -P)

# Where each recipe takes its source from, and the version it says.
declare -A from
while read -r system dir said method; do
    from[$system]=$dir
    if [ "$dir" = "$tree" ] && [ "$said" = "$version" ]; then
        pass "$system: the unpacked tree, as $said${method:+ (site method $method)}"
    else
        fail "$system: '$dir' as '$said', not the unpacked tree as $version"
    fi
done < <("$source/tests/packaging/recipe_sources.sh" "$tree" "$work/sources")

# Each route's source as its build system lays it out for the build.
buildroot_source=$work/buildroot/selvar-$version
mkdir -p "$buildroot_source"
# (Buildroot's rsync of the site, leaving version control out.)
tar -C "${from[buildroot]:-$work/none}" --exclude=./.git -cf - . | tar -C "$buildroot_source" -xf - ||
    fail "Buildroot: the local site does not copy"
openwrt_source=$work/openwrt/build_dir/selvar-$version
(cd "$tree/packaging/openwrt/selvar" && run_make -f - TOPDIR="$work/sources/openwrt" INCLUDE_DIR="$work/sources/openwrt" \
    PKG_BUILD_DIR="$openwrt_source" INSTALL_DIR="install -d -m0755" prepare) <<'MK' || fail "OpenWrt: Build/Prepare failed"
BuildPackage =
include Makefile
prepare: ; $(Build/Prepare)
MK
yocto_source=${from[yocto]:-$work/none}

# Each built by the emulation of its build system; its library says the
# tarball's version.
for route in buildroot:Buildroot:"$buildroot_source" openwrt:OpenWrt:"$openwrt_source" yocto:Yocto:"$yocto_source"; do
    name=${route%%:*} rest=${route#*:}
    style=${rest%%:*} dir=${rest#*:}
    if ! "$source/tests/packaging/recipe_builds.sh" "$dir" "$work/$name-builds" "$cjson_include" >"$work/$name-builds.log" 2>&1; then
        grep FAIL "$work/$name-builds.log"
        grep -q "FAIL: $style" "$work/$name-builds.log" && fail "$style: the emulated build from its source fails"
    fi
    case $name in
        buildroot) staged=$work/$name-builds/buildroot/staging ;;
        openwrt) staged=$work/$name-builds/openwrt/ipkg-install ;;
        yocto) staged=$work/$name-builds/yocto/image ;;
    esac
    if [ -f "$staged/usr/lib/libselvar.so.$version" ] && grep -qx "Version: $version" "$staged/usr/lib/pkgconfig/selvar.pc"; then
        pass "$style: builds libselvar.so.$version from the tarball"
    else
        fail "$style: staged $(find "$staged/usr/lib" -maxdepth 1 -name "libselvar.so.*" -printf "%f " 2>/dev/null), not libselvar.so.$version"
    fi
done

echo "$failures failures"
[ "$failures" -eq 0 ]
