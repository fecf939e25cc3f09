#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# At a release: makes the release tarball of COMMIT and prints what the
# recipes must carry for it (the version, Buildroot's hash line, Yocto's
# SRCREV, OpenWrt's PKG_HASH). A release is two commits: the
# one that sets the version (project(VERSION), CHANGELOG.md,
# debian/changelog, the recipes' versions and the Yocto recipe's name),
# then one that pins the recipes to it with these lines.
#   release_hashes.sh COMMIT [OUT_DIR]     (default OUT_DIR: build/release)
# The tarball is git's archive of the commit under selvar-VERSION/,
# compressed with gzip -n, so the same commit always gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:?usage: release_hashes.sh COMMIT [OUT_DIR]}^{commit}")
out=${2:-build/release}
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "release_hashes.sh: no project(VERSION) at $commit" >&2; exit 1; }
mkdir -p "$out"
tarball=$out/selvar-$version.tar.gz
git archive --format=tar --prefix="selvar-$version/" "$commit" | gzip -n -9 >"$tarball"
echo "tarball: $tarball"
echo "packaging/buildroot/package/selvar/selvar.mk:"
echo "SELVAR_VERSION = $version"
echo "packaging/buildroot/package/selvar/selvar.hash:"
echo "sha256  $(sha256sum "$tarball" | cut -d' ' -f1)  selvar-$version.tar.gz"
echo "packaging/yocto/meta-selvar/recipes-support/selvar/selvar_$version.bb:"
echo "SRCREV = \"$commit\""
echo "packaging/openwrt/libselvar/Makefile:"
echo "PKG_VERSION:=$version"
echo "PKG_HASH:=$(sha256sum "$tarball" | cut -d' ' -f1)"
