#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The recipes pinned to a release, for each build system's own tree, in
# packaging/pinned/: the release commit's own recipes (which build the
# tree they lie in) with their source swapped for the published one: the
# release tarball and its sha256 (Buildroot, OpenWrt), the release commit
# (Yocto). Everything else stays as the release has it, so the pinned
# recipes build that release the way its own do.
#   pin_recipes.sh COMMIT            writes packaging/pinned/
#   pin_recipes.sh --check COMMIT    says whether packaging/pinned/ is that
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
commit=$(git rev-parse --verify "${1:?usage: pin_recipes.sh [--check] COMMIT}^{commit}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
scripts/release_hashes.sh "$commit" "$work/release" >"$work/hashes"
version=$(sed -n "s/^version: //p" "$work/hashes")
sha256=$(sed -n "s/^sha256: //p" "$work/hashes")
release=$work/tree
mkdir -p "$release"
git archive "$commit" packaging | tar -x -C "$release"
[ -f "$release/packaging/buildroot/package/selvar/selvar.mk" ] && [ -f "$release/packaging/openwrt/selvar/Makefile" ] &&
    [ -f "$release/packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb" ] ||
    { echo "pin_recipes.sh: $commit has no recipes that build their own tree" >&2; exit 1; }
out=$work/pinned
mkdir -p "$out/buildroot/package/selvar" "$out/openwrt/selvar" "$out/yocto/recipes-support/selvar"

# FILE with the lines from the one matching FIRST to the next matching
# LAST replaced by the file REPLACEMENT (empty: removed).
swap() {
    awk -v first="$2" -v last="$3" -v replacement="$4" '
        !done && !inside && $0 ~ first { inside = 1 }
        inside { if ($0 ~ last) { inside = 0; done = 1; if (replacement != "") while ((getline line < replacement) > 0) print line } ; next }
        { print }
        END { if (!done) { print "pin_recipes.sh: no block from /" first "/ to /" last "/" > "/dev/stderr"; exit 1 } }' "$1"
}
block() { cat >"$work/block"; echo "$work/block"; }

from=$release/packaging/buildroot/package/selvar
cp "$from/Config.in" "$out/buildroot/package/selvar/"
swap "$from/selvar.mk" '^# This tree, the one this br2-external' '^SELVAR_SITE_METHOD = local$' "$(block <<'MK'
# Where the release tarballs (selvar-$(SELVAR_VERSION).tar.gz) are
# published. A placeholder until the project has a download location:
# set it to the folder that holds them.
SELVAR_SITE = https://selvar.example.invalid/releases
MK
)" >"$out/buildroot/package/selvar/selvar.mk"
swap "$from/selvar.hash" '^# Locally computed: the license' 'checks the release tarball too[.][)]$' "$(block <<HASH
# Locally computed: the release tarball as scripts/release_hashes.sh
# makes it, and the license.
sha256  $sha256  selvar-$version.tar.gz
HASH
)" >"$out/buildroot/package/selvar/selvar.hash"

swap "$release/packaging/openwrt/selvar/Makefile" '^# This tree, the one the feed lies in' '^SELVAR_SOURCE_DIR:=' "$(block <<'MK'
# The release tarball, the one Buildroot's selvar.hash names, checked
# against the same sha256. Where the tarballs are published: a
# placeholder until the project has a download location
# (packaging/README.md); set it to the folder that holds them.
PKG_SOURCE:=selvar-$(PKG_VERSION).tar.gz
PKG_SOURCE_URL:=https://selvar.example.invalid/releases
MK
)" | sed "s/^PKG_SOURCE_URL:=.*/&\nPKG_HASH:=$sha256/" >"$work/Makefile"
swap "$work/Makefile" "^# This tree as the package's source" '^endef$' "" | cat -s >"$out/openwrt/selvar/Makefile"

swap "$release/packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb" '^PV = ' '^}$' "$(block <<BB
# Where the project's git repository is published: a placeholder until it
# has one; set it to the repository's address (packaging/README.md). No
# tag= parameter until a published repository carries the release's tag:
# bitbake checks a named tag against SRCREV when it fetches.
SRC_URI = "git://git.example.invalid/selvar.git;protocol=https;branch=main"
# The release commit, pinned: no AUTOREV, so that parsing needs no network
# and a build is reproducible.
SRCREV = "$commit"
BB
)" >"$out/yocto/recipes-support/selvar/selvar_$version.bb"

if [ "$check" -eq 1 ]; then
    if diff -r -x README.md "$out" packaging/pinned; then
        echo "packaging/pinned is $version, pinned to $commit"
    else
        echo "packaging/pinned differs from the recipes of $commit pinned to it" >&2
        exit 1
    fi
else
    find packaging/pinned -mindepth 1 ! -name README.md -delete
    cp -R "$out/." packaging/pinned/
    echo "packaging/pinned: $version, pinned to $commit"
fi
