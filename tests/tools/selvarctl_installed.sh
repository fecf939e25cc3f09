#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# selvarctl installed for a desk (SELVARCTL_INSTALL=ON, the file-backed
# stand-ins), the tree moved to another prefix: it starts, finds its
# private stand-ins and the library relative to itself, and answers with
# --root from the demo router. The public library directory holds no
# stand-in.
#   selvarctl_installed.sh SOURCE WORK
set -u
source=$(cd "$1" && pwd) work=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
rm -rf "$work"
cmake -S "$source" -B "$work/build" -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DSELVAR_BUILD_BENCHMARKS=OFF \
    -DSELVARCTL_INSTALL=ON -DCMAKE_INSTALL_PREFIX=/usr/local >"$work.configure.log" 2>&1 &&
    cmake --build "$work/build" >"$work.build.log" 2>&1 &&
    cmake --install "$work/build" --prefix "$work/prefix" >"$work.install.log" 2>&1 || {
    tail -30 "$work".*.log; exit 1; }
mv "$work/prefix" "$work/moved"
moved=$work/moved
libdir=$(dirname "$(find "$moved" -name 'libselvar.so.1' | head -1)")
if find "$libdir" -maxdepth 1 -name 'libstandin_*' | grep -q .; then fail "stand-ins in the public library directory"; else
    pass "stand-ins only in $(find "$moved" -name 'libstandin_agent.so' -printf '%h\n' | sed "s|$moved/||")"; fi
[ -e "$moved/share/man/man1/selvarctl.1" ] && pass "man page installed" || fail "no man page"
[ -e "$moved/share/bash-completion/completions/selvarctl" ] && pass "bash completion installed" || fail "no bash completion"
runpath=$(readelf -dW "$moved/bin/selvarctl" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[[ $runpath == *'$ORIGIN'* && $runpath != *"$work"* ]] && pass "RUNPATH $runpath" || fail "RUNPATH '$runpath'"
version=$(sed -n 's/^project(selvar VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
[ "$("$moved/bin/selvarctl" --version)" = "selvarctl $version" ] && pass "--version" || fail "--version: $("$moved/bin/selvarctl" --version 2>&1)"
grep -q "^\.TH SELVARCTL 1 .* \"selvar $version\" " "$moved/share/man/man1/selvarctl.1" && pass "the man page says selvar $version" ||
    fail "the man page's version: $(grep '^\.TH' "$moved/share/man/man1/selvarctl.1")"
got=$("$moved/bin/selvarctl" --root "$source/examples/router" name 30:05:5c:80:00:08 2>&1)
skipped=""
case "$got" in
    "Office printer") pass "a lookup with --root" ;;
    *"this system refuses the private mount namespace --root needs"*)
        skipped="a lookup with --root: this system refuses the namespace it needs" ;;
    *) fail "a lookup with --root: $got" ;;
esac
echo "$failures failures"
[ "$failures" -eq 0 ] || exit 1
# Everything else passed; what could not run is reported as skipped.
if [ -n "$skipped" ]; then echo "skipped: $skipped"; exit 77; fi
