#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Makes the release tarball of COMMIT and prints what the pinned recipes
# carry for it: its version, the tarball's sha256 (Buildroot's selvar.hash,
# OpenWrt's PKG_HASH) and the commit (Yocto's SRCREV). The release steps
# are in CONTRIBUTING.md; scripts/pin_recipes.sh writes these into
# packaging/pinned/.
#   release_hashes.sh COMMIT [OUT_DIR]     (default OUT_DIR: build/release)
# The tarball is git's archive of the commit under selvar-VERSION/ (what
# .gitattributes marks export-ignore left out: the pinned recipes, which
# name the release before), compressed with gzip -n, so the same commit
# always gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse --verify "${1:?usage: release_hashes.sh COMMIT [OUT_DIR]}^{commit}")
out=${2:-build/release}
version=$(git show "$commit:CMakeLists.txt" | sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "release_hashes.sh: no project(VERSION) at $commit" >&2; exit 1; }
mkdir -p "$out"
tarball=$out/selvar-$version.tar.gz
# The commit's own .gitattributes decides what the archive leaves out.
git archive --format=tar --prefix="selvar-$version/" "$commit" | gzip -n -9 >"$tarball"
echo "tarball: $tarball"
echo "version: $version"
echo "sha256: $(sha256sum "$tarball" | cut -d' ' -f1)"
echo "commit: $commit"
