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
recipe=$yocto/recipes-support/selvar/selvar.bb
openwrt=$source/packaging/openwrt/selvar/Makefile
pinned=$source/packaging/pinned
pinned_recipe=$(find "$pinned/yocto/recipes-support/selvar" -name 'selvar_*.bb' | head -1)
pinned_version=$(basename "$pinned_recipe" .bb | sed 's/^selvar_//')
version=$(sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
has() { grep -Eq "$2" "$1" || fail "$(basename "$1"): no line matching '$2'"; }
# A make of its own, whatever make this runs under (a Debian build's).
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s "$@"; }
value() { sed -n "s/^$2 *[:+?]*= *\"\{0,1\}\([^\"]*\)\"\{0,1\}$/\1/p" "$1" | head -1; }

# --- Versions and the license, everywhere. A version of 90 or more past
# a release is the tree on its way to the next: its changes are under
# "Unreleased", and the pinned recipes name the release before it.
[ "$(value "$openwrt" PKG_VERSION)" = "$version" ] || fail "OpenWrt: PKG_VERSION is not $version"
[ "$(value "$br/package/selvar/selvar.mk" SELVAR_VERSION)" = "$version" ] || fail "Buildroot: SELVAR_VERSION is not $version"
[ "$(value "$recipe" PV)" = "$version" ] || fail "Yocto: selvar.bb's PV is not $version"
[ "$(sed -n '1s/.*(\([^)]*\)).*/\1/p' "$source/debian/changelog")" = "$version" ] || fail "debian/changelog: not version $version"
if [ "${version##*.}" -ge 90 ]; then
    grep -q "^## Unreleased" "$source/CHANGELOG.md" || fail "CHANGELOG.md: no Unreleased for $version"
    [ "$pinned_version" != "$version" ] || fail "the pinned recipes name $version, a version between releases"
else
    grep -q "^## $version" "$source/CHANGELOG.md" || fail "CHANGELOG.md: no $version"
fi
! grep -q '^PV = ' "$pinned_recipe" || fail "Yocto: the pinned recipe sets PV; its name gives it"
for bb in "$recipe" "$pinned_recipe"; do
    grep -q "file://LICENSE;md5=$(md5sum "$source/LICENSE" | cut -d' ' -f1)\"" "$bb" ||
        fail "Yocto: $(basename "$bb")'s LIC_FILES_CHKSUM is not that of LICENSE"
done
for hash in "$br/package/selvar/selvar.hash" "$pinned/buildroot/package/selvar/selvar.hash"; do
    grep -qx "sha256  $(sha256sum "$source/LICENSE" | cut -d' ' -f1)  LICENSE" "$hash" ||
        fail "Buildroot: $hash has not the LICENSE's sha256"
done
[ "$failures" -ne 0 ] || pass "every recipe carries version $version (the pinned ones $pinned_version) and the license's checksum"

# --- The tree's own recipes build the tree they lie in, at its version
while read -r system dir said method; do
    [ "$dir" = "$(cd "$source" && pwd -P)" ] && [ "$said" = "$version" ] &&
        pass "$system: builds this tree, as $said${method:+ (site method $method)}" ||
        fail "$system: builds '$dir' as '$said', not this tree as $version"
done < <("$source/tests/packaging/recipe_sources.sh" "$source" "$work/sources")

# --- One placeholder download location a pinned recipe, the one a packager sets
for pair in "$pinned/buildroot/package/selvar/selvar.mk:^SELVAR_SITE =" "$pinned_recipe:^SRC_URI =" \
    $(for makefile in "$pinned"/openwrt/*/Makefile; do echo "$makefile:^PKG_SOURCE_URL:="; done); do
    file=${pair%%:*} line=${pair#*:}
    placeholders=$(grep -c 'example\.invalid/\(releases\|selvar\.git\)' "$file")
    if [ "$placeholders" -eq 1 ] && grep "$line" "$file" | grep -q 'example\.invalid'; then
        pass "pinned $(basename "$file"): one placeholder download location, in '${line#^}'"
    else
        fail "pinned $(basename "$file"): $placeholders placeholder download locations, or not in '${line#^}'"
    fi
done
! grep -rq 'example\.invalid/\(releases\|selvar\.git\)' "$br" "$yocto" "$source/packaging/openwrt" ||
    fail "a recipe that builds its own tree names a download location"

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
# selvar depends on; selvarctl's named libraries likewise: a router's
# selvarctl builds no stand-in, and one left unnamed stops the parse.
selvar_mk() {
    run_make -C "$work" -f - BR2_EXTERNAL_SELVAR_PATH="$br" "$@" print <<MK
qstrip = \$(strip \$(subst ",,\$(1)))
UPPERCASE = \$(shell echo \$(1) | tr a-z A-Z)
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
firmware=(BR2_PACKAGE_SELVAR_SELVARCTL_AGENT='"vxagent:vxagent"' BR2_PACKAGE_SELVAR_SELVARCTL_DEVICE_TABLE='"devtab:devtab"'
    BR2_PACKAGE_SELVAR_SELVARCTL_ACCESS_CONTROL='"acl:acl"')
got=$(selvar_mk BR2_PACKAGE_SELVAR=y BR2_PACKAGE_VXAGENT=y BR2_PACKAGE_DEVTAB=y BR2_PACKAGE_ACL=y BR2_PACKAGE_SELVAR_SELVARCTL=y \
    "${firmware[@]}")
expected='cjson vxagent devtab acl|-DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=OFF'
expected+=' -DSELVARCTL_AGENT_LIBRARY=vxagent -DSELVARCTL_DEVICE_TABLE_LIBRARY=devtab -DSELVARCTL_ACCESS_CONTROL_LIBRARY=acl'
expected+=' -DSELVAR_NEEDED_LIBS=""'
[ "$got" = "$expected" ] && pass "Buildroot: selvarctl links the firmware's three libraries and builds no stand-in" ||
    fail "Buildroot: BR2_PACKAGE_SELVAR_SELVARCTL with three libraries gave '$got'"
got=$(selvar_mk BR2_PACKAGE_SELVAR=y BR2_PACKAGE_VXAGENT=y BR2_PACKAGE_SELVAR_SELVARCTL=y "${firmware[0]}" 2>&1)
[[ "$got" == *"selvarctl needs the firmware's library for BR2_PACKAGE_SELVAR_SELVARCTL_DEVICE_TABLE"* ]] &&
    pass "Buildroot: selvarctl without the device-table library stops, naming the option" ||
    fail "Buildroot: selvarctl with only the agent's library gave '$got'"
# SELVAR_SITE must not depend on the configuration: Buildroot parses every
# package's .mk whether it is selected or not, and a local site method
# with an empty site fails every configuration. Buildroot defines
# BR2_EXTERNAL_SELVAR_PATH whenever the tree is in use.
mkdir -p "$work/buildroot"
for selected in "" y; do
    site=$(run_make -C "$work/buildroot" -f - BR2_EXTERNAL_SELVAR_PATH="$br" BR2_PACKAGE_SELVAR="$selected" print <<MK
qstrip = \$(strip \$(subst ",,\$(1)))
cmake-package =
include $br/package/selvar/selvar.mk
print: ; @:
\$(info \$(SELVAR_SITE_METHOD)|\$(realpath \$(SELVAR_SITE)))
MK
    ) || fail "Buildroot: selvar.mk does not parse"
    method=${site%%|*} site=${site#*|}
    if [ "$site" = "$(cd "$source" && pwd -P)" ] && [ "$method" = local ]; then
        pass "Buildroot: with BR2_PACKAGE_SELVAR='$selected', SELVAR_SITE is this tree"
    else
        fail "Buildroot: with BR2_PACKAGE_SELVAR='$selected', site method '$method', SELVAR_SITE '$site'"
    fi
done
# The pinned package: the release tarball's hash, no local source.
grep -Eq '^sha256  [0-9a-f]{64}  selvar-'"$pinned_version"'\.tar\.gz$' "$pinned/buildroot/package/selvar/selvar.hash" ||
    fail "Buildroot: the pinned selvar.hash has no line for selvar-$pinned_version.tar.gz"
[ "$(value "$pinned/buildroot/package/selvar/selvar.mk" SELVAR_VERSION)" = "$pinned_version" ] ||
    fail "Buildroot: the pinned SELVAR_VERSION is not $pinned_version"
! grep -q '^SELVAR_SITE_METHOD' "$pinned/buildroot/package/selvar/selvar.mk" ||
    fail "Buildroot: the pinned package names a site method: it fetches the tarball"

# --- Yocto: a layer
layer=$yocto/conf/layer.conf
has "$layer" '^BBFILE_COLLECTIONS \+= "selvar"$'
has "$layer" '^BBFILE_PATTERN_selvar = "\^\$\{LAYERDIR\}/"$'
has "$layer" '^LAYERDEPENDS_selvar = ".*openembedded-layer.*"$'
has "$layer" '^LAYERSERIES_COMPAT_selvar = "[a-z ]+"$'
for file in README.md SECURITY.md; do
    [ -s "$yocto/$file" ] || fail "Yocto: the layer has no $file"
done
grep -qi maintainer "$yocto/README.md" && grep -qi patch "$yocto/README.md" && grep -q '@' "$yocto/README.md" ||
    fail "Yocto: the layer's README names no maintainer, patch route or email"
for bb in "$recipe" "$pinned_recipe"; do
    has "$bb" '^HOMEPAGE = "'
    has "$bb" '^SECTION = "libs"$'
    has "$bb" '^DEPENDS = "cjson '
    has "$bb" "^DEPENDS = .*d.getVar\('SELVAR_NEEDED'\)"
    has "$bb" "^    -DSELVAR_NEEDED_LIBS=.*d.getVar\('SELVAR_NEEDED'\)"
    has "$bb" '^EXTRA_OECMAKE \+= "-DCMAKE_BUILD_TYPE= '
    has "$bb" '^PACKAGECONFIG\[selvarctl\] = '
    has "$bb" "^EXTRA_OECMAKE \+= .*PTEST_ENABLED.*-DSELVAR_BUILD_PTEST=ON"
    has "$bb" '^FILES:\$\{PN\}-standins = "\$\{libdir\}/selvar/lib\*\.so"$'
done
# What the layer's maintainers ask: the completion by its class, the
# ptest programs installed in the task ptest.bbclass leaves them to,
# RDEPENDS added to, selvarctl where replays happen, a bug tracker.
has "$recipe" '^inherit cmake pkgconfig ptest bash-completion$'
has "$recipe" '^do_install_ptest\(\) \{$'
has "$recipe" '^    DESTDIR=\$\{D\} cmake --install \$\{B\} --component Ptest$'
has "$recipe" '^RDEPENDS:\$\{PN\} \+= "cjson"$'
! grep -Eq '^RDEPENDS:[^ ]* = ' "$recipe" || fail "Yocto: an RDEPENDS set, not added to"
has "$recipe" '^BBCLASSEXTEND = "native nativesdk"$'
has "$recipe" '^PACKAGECONFIG:class-native \?\?= "selvarctl"$'
has "$recipe" '^PACKAGECONFIG:class-nativesdk \?\?= "selvarctl"$'
has "$recipe" '^BUGTRACKER = "'
! grep -q 'bash-completion"' <(grep '^FILES:' "$recipe") || fail "Yocto: the completion packaged by hand, beside bash-completion.bbclass"
has "$recipe" '^inherit externalsrc$'
has "$pinned_recipe" '^SRC_URI = "git://[^;]*;protocol=https;branch=[a-z]+"$'
! grep -q '^SRCREV.*AUTOREV' "$pinned_recipe" || fail "Yocto: the pinned recipe follows AUTOREV"
srcrev=$(value "$pinned_recipe" SRCREV)
[[ "$srcrev" =~ ^[0-9a-f]{40}$ ]] || fail "Yocto: the pinned SRCREV '$srcrev' is no commit id"

# --- OpenWrt: a feed, one Makefile for both packages
for field in PKG_NAME PKG_LICENSE PKG_LICENSE_FILES PKG_MAINTAINER; do
    [ -n "$(value "$openwrt" "$field")" ] || fail "OpenWrt: no $field"
done
[ "$(find "$source/packaging/openwrt" -name Makefile | wc -l)" -eq 1 ] || fail "OpenWrt: more than one Makefile in the feed"
grep -q '^\$(eval \$(call BuildPackage,libselvar))$' "$openwrt" && grep -q '^\$(eval \$(call BuildPackage,selvarctl))$' "$openwrt" ||
    fail "OpenWrt: the Makefile does not give both libselvar and selvarctl"
[[ "$(value "$openwrt" PKG_MAINTAINER)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "OpenWrt: PKG_MAINTAINER is not 'Name <email>'"
has "$openwrt" '^  URL:=https?://'
has "$openwrt" '^PKG_CONFIG_DEPENDS:=CONFIG_PACKAGE_selvarctl$'
# The pinned Makefiles: the release tarball, unpacked where the package
# builds, checked against the hash Buildroot checks it against.
for makefile in "$pinned"/openwrt/*/Makefile; do
    # shellcheck disable=SC2016 # make's $(...), not the shell's
    [ "$(value "$makefile" PKG_SOURCE)" = 'selvar-$(PKG_VERSION).tar.gz' ] || fail "OpenWrt: pinned PKG_SOURCE is not the release tarball"
    [ "$(value "$makefile" PKG_VERSION)" = "$pinned_version" ] || fail "OpenWrt: pinned PKG_VERSION is not $pinned_version"
    hash=$(value "$makefile" PKG_HASH)
    grep -qx "sha256  $hash  selvar-$pinned_version.tar.gz" "$pinned/buildroot/package/selvar/selvar.hash" &&
        pass "OpenWrt: pinned PKG_HASH is selvar.hash's sha256 of the release tarball" ||
        fail "OpenWrt: pinned PKG_HASH '$hash' is not selvar.hash's for selvar-$pinned_version.tar.gz"
    [ "$(value "$makefile" PKG_SOURCE_URL)" = "$(value "$pinned/buildroot/package/selvar/selvar.mk" SELVAR_SITE)" ] ||
        fail "OpenWrt's pinned PKG_SOURCE_URL is not Buildroot's SELVAR_SITE"
    ! grep -q '^define Build/Prepare' "$makefile" || fail "OpenWrt: the pinned Build/Prepare skips the patches"
done
# The needed libraries and the package's dependencies come from one list,
# and selvarctl's options from the libraries named, where it is selected.
# (OpenWrt's rules.mk, package.mk and cmake.mk as recipe_sources.sh stood
# them up above.)
openwrt_make() {
    (cd "$(dirname "$openwrt")" && run_make -f - TOPDIR="$work/sources/openwrt" INCLUDE_DIR="$work/sources/openwrt" "$@" \
        print) <<MK
BuildPackage =
include Makefile
print: ; @:
\$(info \$(SELVAR_NEEDED_LIBS)|\$(strip \$(Package/libselvar))|\$(strip \$(Package/selvarctl))|\$(strip \$(CMAKE_OPTIONS)))
MK
}
got=$(openwrt_make SELVAR_NEEDED="nvram:libnvram nat:libnat")
case "$got" in
    'nvram;nat|'*'DEPENDS:=+cJSON +libnvram +libnat'*'|-DSELVAR_NEEDED_LIBS="nvram;nat"')
        pass "OpenWrt: SELVAR_NEEDED gives SELVAR_NEEDED_LIBS and DEPENDS together, no selvarctl unselected" ;;
    *) fail "OpenWrt: SELVAR_NEEDED='nvram:libnvram nat:libnat' gave '$got'" ;;
esac
got=$(openwrt_make CONFIG_PACKAGE_selvarctl=y SELVARCTL_AGENT="vxagent:vxagent")
case "$got" in
    *'DEPENDS:=+libselvar +cJSON +vxagent'*'|-DSELVAR_NEEDED_LIBS="" -DSELVAR_BUILD_TOOLS=ON -DSELVARCTL_INSTALL=ON -DSELVAR_BUILD_STANDINS=ON -DSELVARCTL_AGENT_LIBRARY=vxagent')
        pass "OpenWrt: selvarctl links the agent library named, the stand-ins otherwise" ;;
    *) fail "OpenWrt: selvarctl with SELVARCTL_AGENT='vxagent:vxagent' gave '$got'" ;;
esac
got=$(openwrt_make CONFIG_PACKAGE_selvarctl=y SELVARCTL_AGENT=a:a SELVARCTL_DEVICE_TABLE=t:t SELVARCTL_ACCESS_CONTROL=c:c)
[[ "$got" == *"-DSELVAR_BUILD_STANDINS=OFF "* ]] && pass "OpenWrt: selvarctl with three firmware libraries builds no stand-in" ||
    fail "OpenWrt: selvarctl with three libraries gave '$got'"

# --- The pinned release commit: in this repository, of the pinned
# version, the tarball's hash that of its archive, and the pinned recipes
# the release's own, pinned to it. (A copy of the sources, or a clone
# without the history, can't tell: skipped then.)
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ] &&
    git -C "$source" cat-file -e "$srcrev^{commit}" 2>/dev/null; then
    at_commit=$(git -C "$source" show "$srcrev:CMakeLists.txt" | sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p')
    [ "$at_commit" = "$pinned_version" ] || fail "the pinned commit $srcrev is version '$at_commit', not $pinned_version"
    sha=$("$source/scripts/release_hashes.sh" "$srcrev" "$work/release" | sed -n 's/^sha256: //p')
    grep -qx "sha256  $sha  selvar-$pinned_version.tar.gz" "$pinned/buildroot/package/selvar/selvar.hash" &&
        pass "Buildroot: the pinned tarball hash is that of the pinned commit's archive" ||
        fail "Buildroot: the pinned selvar.hash does not hold the sha256 $sha of selvar-$pinned_version.tar.gz"
    if git -C "$source" cat-file -e "$srcrev:packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb" 2>/dev/null; then
        "$source/scripts/pin_recipes.sh" --check "$srcrev" && pass "packaging/pinned: the release's own recipes, pinned to it" ||
            fail "packaging/pinned is not what scripts/pin_recipes.sh $srcrev writes"
    else
        echo "skipped: the release $pinned_version has no recipes of its own tree to pin"
    fi
    # What the recipes build: the pinned commit's own tree, which must
    # install what the README describes.
    release=$work/pinned
    mkdir -p "$release/source"
    git -C "$source" archive "$srcrev" | tar -x -C "$release/source"
    if cmake -S "$release/source" -B "$release/build" -DBUILD_TESTING=OFF -DSELVAR_BUILD_STANDINS=OFF \
        -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr >"$release.log" 2>&1 &&
        cmake --build "$release/build" >>"$release.log" 2>&1 &&
        DESTDIR=$release/stage cmake --build "$release/build" --target install >>"$release.log" 2>&1; then
        [ -f "$release/stage/usr/include/selvar/outside.h" ] && pass "the pinned commit installs selvar/outside.h" ||
            fail "the pinned commit $srcrev installs no selvar/outside.h"
        pc=$(find "$release/stage" -name selvar.pc | head -1)
        grep -q '^Requires: libcjson' "$pc" 2>/dev/null && pass "the pinned commit's selvar.pc requires cJSON" ||
            fail "the pinned commit's selvar.pc does not require cJSON"
    else
        tail -20 "$release.log"; fail "the pinned commit $srcrev does not build"
    fi
else
    echo "skipped: $source is no git checkout holding the pinned commit $srcrev"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
