#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The recipes as their build systems' maintainers check them, offline: the
# fields each needs, agreement with the project (version, license, the
# pinned release commit), exactly one placeholder download location each,
# and the make logic of the Buildroot and OpenWrt files evaluated with
# stand-ins for what the build systems define.
#
#   recipe_fields.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
rm -rf "$work"
mkdir -p "$work"

br=$source/packaging/buildroot
yocto=$source/packaging/yocto/meta-selvar
# The recipe is named for its release, as meta-oe's are.
recipe=$(find "$yocto/recipes-support/selvar" -name 'selvar_*.bb' | head -1)
openwrt=$source/packaging/openwrt/libselvar/Makefile
version=$(sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
has() { grep -Eq "$2" "$1" || fail "$(basename "$1"): no line matching '$2'"; }
# A make of its own, whatever make this runs under (a Debian build's).
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s "$@"; }
value() { sed -n "s/^$2 *[:+?]*= *\"\{0,1\}\([^\"]*\)\"\{0,1\}$/\1/p" "$1" | head -1; }

# --- Versions and the license, everywhere
[ "$(value "$openwrt" PKG_VERSION)" = "$version" ] || fail "OpenWrt: PKG_VERSION is not $version"
[ "$(value "$br/package/selvar/selvar.mk" SELVAR_VERSION)" = "$version" ] || fail "Buildroot: SELVAR_VERSION is not $version"
[ "$(basename "$recipe")" = "selvar_$version.bb" ] || fail "Yocto: the recipe is $(basename "$recipe"), not selvar_$version.bb"
! grep -q '^PV = ' "$recipe" || fail "Yocto: PV is set; the recipe's name gives it"
[ "$(sed -n '1s/.*(\([^)]*\)).*/\1/p' "$source/debian/changelog")" = "$version" ] || fail "debian/changelog: not version $version"
grep -q "^## $version" "$source/CHANGELOG.md" || fail "CHANGELOG.md: no $version"
grep -q "file://LICENSE;md5=$(md5sum "$source/LICENSE" | cut -d' ' -f1)\"" "$recipe" ||
    fail "Yocto: LIC_FILES_CHKSUM is not that of LICENSE"
grep -qx "sha256  $(sha256sum "$source/LICENSE" | cut -d' ' -f1)  LICENSE" "$br/package/selvar/selvar.hash" ||
    fail "Buildroot: selvar.hash has not the LICENSE's sha256"
[ "$failures" -ne 0 ] || pass "every recipe carries version $version and the license's checksum"

# --- One placeholder download location a recipe, the one a packager sets
for pair in "$br/package/selvar/selvar.mk:^SELVAR_SITE =" "$recipe:^SRC_URI =" "$openwrt:^PKG_SOURCE_URL:="; do
    file=${pair%%:*} line=${pair#*:}
    placeholders=$(grep -c 'example\.invalid/\(releases\|selvar\.git\)' "$file")
    if [ "$placeholders" -eq 1 ] && grep "$line" "$file" | grep -q 'example\.invalid'; then
        pass "$(basename "$file"): one placeholder download location, in '${line#^}'"
    else
        fail "$(basename "$file"): $placeholders placeholder download locations, or not in '${line#^}'"
    fi
done

# --- Buildroot: a br2-external tree
grep -qx 'name: [A-Za-z0-9_]*' "$br/external.desc" || fail "Buildroot: external.desc has no valid name"
name=$(sed -n 's/^name: //p' "$br/external.desc")
grep -q "\$(BR2_EXTERNAL_${name}_PATH)/package/\*/\*.mk" "$br/external.mk" || fail "Buildroot: external.mk includes no package"
grep -q "source \"\$BR2_EXTERNAL_${name}_PATH/package/selvar/Config.in\"" "$br/Config.in" ||
    fail "Buildroot: Config.in does not source the package"
config=$br/package/selvar/Config.in
has "$config" '^	depends on BR2_INSTALL_LIBSTDCPP$'
has "$config" '^	depends on BR2_TOOLCHAIN_GCC_AT_LEAST_4_8 # C\+\+11$'
has "$config" '^	depends on !BR2_STATIC_LIBS$'
has "$config" '^comment "selvar needs a toolchain w/ C\+\+, dynamic library, gcc >= 4.8"$'
# Help text: a tab and two spaces, at most 62 columns, the URL last.
awk '/^\t  / { text = substr($0, 4); if (length(text) > 62) { print "Config.in:" NR ": help line of " length(text) " columns"; bad = 1 } }
     END { exit bad }' "$config" || fail "Buildroot: help lines longer than 62 columns"
help_last=$(awk '/^\thelp/ { inhelp = 1; next } inhelp && /^\t  / { last = $0 } inhelp && /^[^\t]/ { exit } END { print last }' "$config")
url_line=$'^\t  https?://[^ ]+$'
[[ "$help_last" =~ $url_line ]] || fail "Buildroot: the help text does not end with the upstream URL"
# SELVAR_NEEDED's pairs give both the needed libraries and the packages
# selvar depends on; selvarctl's named libraries likewise, the stand-ins
# for the others.
selvar_mk() {
    run_make -C "$work" -f - "$@" print <<MK
qstrip = \$(strip \$(subst ",,\$(1)))
empty :=
space := \$(empty) \$(empty)
cmake-package =
include $br/package/selvar/selvar.mk
print: ; @:
\$(info \$(strip \$(SELVAR_DEPENDENCIES))|\$(strip \$(SELVAR_CONF_OPTS)))
MK
}
got=$(selvar_mk BR2_PACKAGE_SELVAR_NEEDED='"nvram:libnvram nat:libnat"')
[ "$got" = 'cjson libnvram libnat|-DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_STANDINS=OFF -DSELVAR_NEEDED_LIBS="nvram;nat"' ] &&
    pass "Buildroot: SELVAR_NEEDED gives SELVAR_NEEDED_LIBS and the dependencies together" ||
    fail "Buildroot: BR2_PACKAGE_SELVAR_NEEDED='nvram:libnvram nat:libnat' gave '$got'"
got=$(selvar_mk BR2_PACKAGE_SELVAR_SELVARCTL=y BR2_PACKAGE_SELVAR_SELVARCTL_AGENT='"vxagent:vxagent"')
expected='cjson vxagent|-DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=ON'
expected+=' -DSELVARCTL_AGENT_LIBRARY=vxagent -DSELVAR_NEEDED_LIBS=""'
[ "$got" = "$expected" ] && pass "Buildroot: selvarctl with the firmware's agent library and two stand-ins" ||
    fail "Buildroot: BR2_PACKAGE_SELVAR_SELVARCTL with an agent library gave '$got'"
# SELVAR_SITE must not depend on the configuration: Buildroot parses every
# package's .mk whether it is selected or not, and a local site method
# with an empty site fails every configuration.
mkdir -p "$work/buildroot"
for selected in "" y; do
    site=$(run_make -C "$work/buildroot" -f - BR2_PACKAGE_SELVAR="$selected" print <<MK
qstrip = \$(strip \$(subst ",,\$(1)))
cmake-package =
include $br/package/selvar/selvar.mk
print: ; @:
\$(info \$(SELVAR_SITE_METHOD)|\$(SELVAR_SITE))
MK
    ) || fail "Buildroot: selvar.mk does not parse"
    method=${site%%|*} site=${site#*|}
    if [ -n "$site" ] && [ "$method" != local ]; then
        pass "Buildroot: with BR2_PACKAGE_SELVAR='$selected', SELVAR_SITE is '$site'"
    else
        fail "Buildroot: with BR2_PACKAGE_SELVAR='$selected', site method '$method', SELVAR_SITE '$site'"
    fi
done
grep -Eq '^sha256  [0-9a-f]{64}  selvar-\$?\(?[A-Z_]*\)?'"$version"'\.tar\.gz$|^sha256  [0-9a-f]{64}  selvar-'"$version"'\.tar\.gz$' \
    "$br/package/selvar/selvar.hash" || fail "Buildroot: selvar.hash has no line for selvar-$version.tar.gz"

# --- Yocto: a layer
layer=$yocto/conf/layer.conf
has "$layer" '^BBFILE_COLLECTIONS \+= "selvar"$'
has "$layer" '^BBFILE_PATTERN_selvar = "\^\$\{LAYERDIR\}/"$'
has "$layer" '^LAYERDEPENDS_selvar = ".*openembedded-layer.*"$'
has "$layer" '^LAYERSERIES_COMPAT_selvar = "[a-z ]+"$'
has "$recipe" '^SRC_URI = "git://[^;]*;protocol=https;branch=[a-z]+"$'
has "$recipe" '^HOMEPAGE = "'
has "$recipe" '^SECTION = "libs"$'
has "$recipe" '^DEPENDS = "cjson '
has "$recipe" "^DEPENDS = .*d.getVar\('SELVAR_NEEDED'\)"
has "$recipe" "^    -DSELVAR_NEEDED_LIBS=.*d.getVar\('SELVAR_NEEDED'\)"
has "$recipe" '^EXTRA_OECMAKE \+= "-DCMAKE_BUILD_TYPE= '
has "$recipe" '^PACKAGECONFIG\[selvarctl\] = '
for file in README.md SECURITY.md; do
    [ -s "$yocto/$file" ] || fail "Yocto: the layer has no $file"
done
grep -qi maintainer "$yocto/README.md" && grep -qi patch "$yocto/README.md" && grep -q '@' "$yocto/README.md" ||
    fail "Yocto: the layer's README names no maintainer, patch route or email"
has "$recipe" '^EXTRA_OECMAKE \+= '
has "$recipe" '^inherit cmake pkgconfig ptest$'
has "$recipe" "^EXTRA_OECMAKE \+= .*PTEST_ENABLED.*-DSELVAR_BUILD_PTEST=ON"
has "$recipe" '^FILES:\$\{PN\}-standins = "\$\{libdir\}/selvar/lib\*\.so"$'
! grep -q '^SRCREV.*AUTOREV' "$recipe" || fail "Yocto: the recipe follows AUTOREV"
srcrev=$(value "$recipe" SRCREV)
[[ "$srcrev" =~ ^[0-9a-f]{40}$ ]] || fail "Yocto: SRCREV '$srcrev' is no commit id"

# --- OpenWrt: a feed
for field in PKG_SOURCE PKG_SOURCE_URL PKG_HASH PKG_BUILD_DIR PKG_LICENSE PKG_LICENSE_FILES PKG_MAINTAINER; do
    [ -n "$(value "$openwrt" "$field")" ] || fail "OpenWrt: no $field"
done
# The release tarball, unpacked where the package builds, checked against
# the hash Buildroot checks it against.
# shellcheck disable=SC2016 # make's $(...), not the shell's
[ "$(value "$openwrt" PKG_SOURCE)" = 'selvar-$(PKG_VERSION).tar.gz' ] || fail "OpenWrt: PKG_SOURCE is not the release tarball"
# shellcheck disable=SC2016
[ "$(value "$openwrt" PKG_BUILD_DIR)" = '$(BUILD_DIR)/selvar-$(PKG_VERSION)' ] ||
    fail "OpenWrt: PKG_BUILD_DIR is not the tarball's folder"
openwrt_hash=$(value "$openwrt" PKG_HASH)
grep -qx "sha256  $openwrt_hash  selvar-$version.tar.gz" "$br/package/selvar/selvar.hash" &&
    pass "OpenWrt: PKG_HASH is selvar.hash's sha256 of the release tarball" ||
    fail "OpenWrt: PKG_HASH '$openwrt_hash' is not selvar.hash's for selvar-$version.tar.gz"
[ "$(value "$openwrt" PKG_SOURCE_URL)" = "$(value "$br/package/selvar/selvar.mk" SELVAR_SITE)" ] ||
    fail "OpenWrt's PKG_SOURCE_URL is not Buildroot's SELVAR_SITE"
[[ "$(value "$openwrt" PKG_MAINTAINER)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "OpenWrt: PKG_MAINTAINER is not 'Name <email>'"
has "$openwrt" '^  URL:=https?://'
! grep -q '^define Build/Prepare' "$openwrt" || fail "OpenWrt: its own Build/Prepare skips the patches"
# The needed libraries and the package's dependencies come from one list.
mkdir -p "$work/openwrt"
printf 'empty:=\nspace:=$(empty) $(empty)\n' >"$work/openwrt/rules.mk"
: >"$work/openwrt/package.mk"
: >"$work/openwrt/cmake.mk"
got=$(run_make -C "$work/openwrt" -f - TOPDIR="$work/openwrt" INCLUDE_DIR="$work/openwrt" \
    SELVAR_NEEDED="nvram:libnvram nat:libnat" print <<MK
BuildPackage =
include $openwrt
print: ; @:
\$(info \$(SELVAR_NEEDED_LIBS)|\$(strip \$(Package/libselvar))|\$(CMAKE_OPTIONS))
MK
)
case "$got" in
    'nvram;nat|'*'DEPENDS:=+cJSON +libnvram +libnat'*'|'*'-DSELVAR_NEEDED_LIBS="nvram;nat"'*)
        pass "OpenWrt: SELVAR_NEEDED gives SELVAR_NEEDED_LIBS and DEPENDS together" ;;
    *) fail "OpenWrt: SELVAR_NEEDED='nvram:libnvram nat:libnat' gave '$got'" ;;
esac

# selvarctl, a package of its own from the same tarball: the same fields,
# its own DEPENDS and options from the libraries named.
selvarctl_mk=$source/packaging/openwrt/selvarctl/Makefile
for field in PKG_VERSION PKG_SOURCE PKG_SOURCE_URL PKG_HASH PKG_BUILD_DIR PKG_LICENSE PKG_LICENSE_FILES PKG_MAINTAINER; do
    [ "$(value "$selvarctl_mk" "$field")" = "$(value "$openwrt" "$field")" ] ||
        fail "OpenWrt: selvarctl's $field is not libselvar's"
done
got=$(run_make -C "$work/openwrt" -f - TOPDIR="$work/openwrt" INCLUDE_DIR="$work/openwrt" \
    SELVARCTL_AGENT="vxagent:vxagent" print <<MK
BuildPackage =
include $selvarctl_mk
print: ; @:
\$(info \$(strip \$(Package/selvarctl))|\$(strip \$(CMAKE_OPTIONS)))
MK
)
case "$got" in
    *'DEPENDS:=+libselvar +cJSON +vxagent'*'|-DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=ON -DSELVARCTL_AGENT_LIBRARY=vxagent')
        pass "OpenWrt: selvarctl's package links the agent library named, the stand-ins otherwise" ;;
    *) fail "OpenWrt: selvarctl with SELVARCTL_AGENT='vxagent:vxagent' gave '$got'" ;;
esac

# --- The pinned release commit: in this repository, of this version, and
# the Buildroot tarball's hash is that of its archive. (A copy of the
# sources, or a clone without the history, can't tell: skipped then.)
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ] &&
    git -C "$source" cat-file -e "$srcrev^{commit}" 2>/dev/null; then
    at_commit=$(git -C "$source" show "$srcrev:CMakeLists.txt" | sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p')
    [ "$at_commit" = "$version" ] || fail "the pinned commit $srcrev is version '$at_commit', not $version"
    line=$("$source/scripts/release_hashes.sh" "$srcrev" "$work/release" | grep "selvar-$version.tar.gz$")
    grep -qx "$line" "$br/package/selvar/selvar.hash" && pass "Buildroot: the tarball hash is that of the pinned commit's archive" ||
        fail "Buildroot: selvar.hash does not hold '$line'"
    # What the recipes build: the pinned commit's own tree, which must
    # install what the README describes.
    pinned=$work/pinned
    mkdir -p "$pinned/source"
    git -C "$source" archive "$srcrev" | tar -x -C "$pinned/source"
    if cmake -S "$pinned/source" -B "$pinned/build" -DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF \
        -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$pinned.log" 2>&1 &&
        cmake --build "$pinned/build" >>"$pinned.log" 2>&1 &&
        DESTDIR=$pinned/stage cmake --build "$pinned/build" --target install >>"$pinned.log" 2>&1; then
        [ -f "$pinned/stage/usr/include/selvar/outside.h" ] && pass "the pinned commit installs selvar/outside.h" ||
            fail "the pinned commit $srcrev installs no selvar/outside.h"
        pc=$(find "$pinned/stage" -name selvar.pc | head -1)
        grep -q '^Requires: libcjson' "$pc" 2>/dev/null && pass "the pinned commit's selvar.pc requires cJSON" ||
            fail "the pinned commit's selvar.pc does not require cJSON"
    else
        tail -20 "$pinned.log"; fail "the pinned commit $srcrev does not build"
    fi
else
    echo "skipped: $source is no git checkout holding the pinned commit $srcrev"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
