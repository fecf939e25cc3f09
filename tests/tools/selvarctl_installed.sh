#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# selvarctl installed for a desk (SELVARCTL_INSTALL=ON, the file-backed
# stand-ins), the tree moved to another prefix: it starts, finds its
# private stand-ins and the library relative to itself, and answers with
# --root from the demo router. The public library directory holds no
# stand-in. Likewise where CMake is told to set no run path (OpenWrt).
#   selvarctl_installed.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
rm -rf "$work"
mkdir -p "$work"
version=$(sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
skipped=""

# One install, moved, in the way NAME configures it (ARGS).
installed_tree() {
    local name=$1 tree=$work/$1
    shift
    cmake -S "$source" -B "$tree/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DSELVAR_BUILD_BENCHMARKS=OFF \
        -DSELVARCTL_INSTALL=ON -DCMAKE_INSTALL_PREFIX=/usr/local "$@" >"$tree.configure.log" 2>&1 &&
        cmake --build "$tree/build" >"$tree.build.log" 2>&1 &&
        cmake --install "$tree/build" --prefix "$tree/prefix" >"$tree.install.log" 2>&1 || {
        tail -30 "$tree".*.log; fail "$name: configure, build or install failed"; return; }
    mv "$tree/prefix" "$tree/moved"
    local moved=$tree/moved libdir runpath got
    libdir=$(dirname "$(find "$moved" -name 'libselvar.so.1' | head -1)")
    if find "$libdir" -maxdepth 1 -name 'libstandin_*' | grep -q .; then fail "$name: stand-ins in the public library directory"; else
        pass "$name: stand-ins only in $(find "$moved" -name 'libstandin_agent.so' -printf '%h\n' | sed "s|$moved/||")"; fi
    [ -e "$moved/share/man/man1/selvarctl.1" ] && pass "$name: man page installed" || fail "$name: no man page"
    [ -e "$moved/share/bash-completion/completions/selvarctl" ] && pass "$name: bash completion installed" ||
        fail "$name: no bash completion"
    runpath=$(readelf -dW "$moved/bin/selvarctl" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [[ $runpath == *'$ORIGIN'* && $runpath != *"$work"* ]] && pass "$name: RUNPATH $runpath" || fail "$name: RUNPATH '$runpath'"
    [ "$("$moved/bin/selvarctl" --version 2>&1)" = "selvarctl $version" ] && pass "$name: --version" ||
        fail "$name: --version: $("$moved/bin/selvarctl" --version 2>&1)"
    grep -q "^\.TH SELVARCTL 1 .* \"selvar $version\" " "$moved/share/man/man1/selvarctl.1" &&
        pass "$name: the man page says selvar $version" ||
        fail "$name: the man page's version: $(grep '^\.TH' "$moved/share/man/man1/selvarctl.1")"
    got=$("$moved/bin/selvarctl" --root "$source/examples/router" name 30:05:5c:80:00:08 2>&1)
    case "$got" in
        "Office printer") pass "$name: a lookup with --root" ;;
        *"this system refuses the private mount namespace --root needs"*)
            skipped="a lookup with --root: this system refuses the namespace it needs" ;;
        *) fail "$name: a lookup with --root: $got" ;;
    esac
}
installed_tree default
# OpenWrt's cmake.mk passes this to every package: CMake then sets no run
# path, and selvarctl must still find its stand-ins.
installed_tree without-cmake-rpath -DCMAKE_SKIP_RPATH=TRUE
echo "$failures failures"
[ "$failures" -eq 0 ] || exit 1
# Everything else passed; what could not run is reported as skipped.
if [ -n "$skipped" ]; then echo "skipped: $skipped"; exit 77; fi
