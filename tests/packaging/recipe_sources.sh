#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Where each of TREE's own recipes takes its source from, and which
# version it says it builds, as each build system works them out: the
# Buildroot package's make logic with BR2_EXTERNAL_SELVAR_PATH set as
# Buildroot sets it, the OpenWrt Makefile's from the folder OpenWrt runs
# make in, the Yocto recipe's EXTERNALSRC with THISDIR its folder. One
# line each: SYSTEM SOURCE_DIR VERSION [SITE_METHOD].
#
#   recipe_sources.sh TREE WORK
set -eu
tree=$(cd "$1" && pwd -P) work=$2
mkdir -p "$work"
run_make() { env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s "$@"; }

br=$tree/packaging/buildroot
got=$(run_make -C "$work" -f - BR2_EXTERNAL_SELVAR_PATH="$br" print <<MK
qstrip = \$(strip \$(subst ",,\$(1)))
cmake-package =
include $br/package/selvar/selvar.mk
print: ; @:
\$(info \$(realpath \$(SELVAR_SITE)) \$(SELVAR_VERSION) \$(SELVAR_SITE_METHOD))
MK
)
echo "buildroot $got"

openwrt=$tree/packaging/openwrt/selvar
mkdir -p "$work/openwrt"
printf 'empty:=\nspace:=$(empty) $(empty)\n' >"$work/openwrt/rules.mk"
: >"$work/openwrt/package.mk"
: >"$work/openwrt/cmake.mk"
got=$(cd "$openwrt" && run_make -f - TOPDIR="$work/openwrt" INCLUDE_DIR="$work/openwrt" print <<MK
BuildPackage =
include Makefile
print: ; @:
\$(info \$(realpath \$(SELVAR_SOURCE_DIR)) \$(PKG_VERSION))
MK
)
echo "openwrt $got"

recipe=$tree/packaging/yocto/meta-selvar/recipes-support/selvar/selvar.bb
python3 - "$recipe" <<'PY'
import os, re, sys
recipe = sys.argv[1]
text = open(recipe).read()
version = re.search(r'^PV = "([^"]*)"$', text, re.M).group(1)
expression = re.search(r'^EXTERNALSRC := "\$\{@(.*)\}"$', text, re.M).group(1)


class Data:
    def getVar(self, name):
        return {"THISDIR": os.path.dirname(recipe)}[name]


print("yocto", os.path.realpath(eval(expression, {"os": os, "d": Data()})), version)
PY
