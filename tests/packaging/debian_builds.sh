#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The Debian packages, built as a distribution builds them: natively with
# the test suite (dpkg-buildpackage -us -uc -b), and cross to armhf without
# it (-aarmhf -Pcross,nocheck). Then lintian on both, and the ABI gate on
# each built library: they carry the distribution's hardening flags. With
# root (or sudo), the armhf packages are installed, a cross build finds
# the library through find_package as a firmware project would, and they
# are removed again. Last, autopkgtest runs debian/tests in a chroot.
#
#   debian_builds.sh SOURCE WORK [WRAPPER...]
# WRAPPER: a command the native build runs under (e.g. one that refuses
# namespaces, as a container does).
set -u
source=$(cd "$1" && pwd) work=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
wrapper=("$@")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }
version=$(sed -n '1s/.*(\([^)]*\)).*/\1/p' "$source/debian/changelog")
native_arch=$(dpkg --print-architecture)

# dpkg-buildpackage writes beside the source tree: build from a copy.
copy_source() {
    local to=$1/selvar-$version
    rm -rf "$1"
    mkdir -p "$to"
    (cd "$source" && tar --exclude=./build --exclude='./build-*' --exclude=./.git -cf - .) | tar -xf - -C "$to"
    echo "$to"
}

build() {
    local name=$1 dir=$2
    shift 2
    local started=$SECONDS
    local run=()
    [ "$name" != native ] || run=("${wrapper[@]}")
    if (cd "$dir" && "${run[@]}" dpkg-buildpackage "$@" >"$work/$name.log" 2>&1); then
        pass "$name: dpkg-buildpackage $* ($((SECONDS - started)) s)"
    else
        tail -60 "$work/$name.log"
        fail "$name: dpkg-buildpackage $* failed ($((SECONDS - started)) s)"
        return 1
    fi
}

# What lintian says of a build: errors fail, every other tag is shown.
judge() {
    local name=$1 changes=$2
    lintian --display-info --pedantic --fail-on error "$changes" >"$work/$name.lintian" 2>&1
    local status=$?
    sed "s/^/    /" "$work/$name.lintian"
    if [ "$status" -eq 0 ]; then pass "$name: lintian reports no error"; else fail "$name: lintian reports errors"; fi
}

gate() {
    local name=$1 deb=$2 libc=$3 cjson=$4
    local tree=$work/$name-tree
    rm -rf "$tree"
    dpkg-deb -x "$deb" "$tree"
    local library
    library=$(find "$tree" -name 'libselvar.so.1' | head -1)
    if "$source/tests/abi/check_abi.sh" "$library" "$libc" "$cjson" >"$work/$name.gate" 2>&1; then
        pass "$name: ABI gate on the packaged library ($(grep -c '^ok' "$work/$name.gate") checks)"
    else
        cat "$work/$name.gate"
        fail "$name: ABI gate on the packaged library"
    fi
    grep 'loader' "$work/$name.gate" || true
}

mkdir -p "$work"
native=$(copy_source "$work/native")
if build native "$native" -us -uc -b; then
    judge native "$work/native/selvar_${version}_${native_arch}.changes"
    gate native "$work/native/libselvar1_${version}_${native_arch}.deb" \
        "$(gcc -print-file-name=libc.so.6)" "$(find /usr/lib/*-linux-gnu* -maxdepth 1 -name 'libcjson.so.1' | head -1)"
    dpkg-deb -c "$work/native/libselvar-dev_${version}_${native_arch}.deb" | grep -q 'cmake/selvar/selvarConfig.cmake' &&
        pass "native: libselvar-dev holds the CMake package" || fail "native: no CMake package in libselvar-dev"
    grep -q "tests passed" "$work/native.log" && grep -E "tests passed" "$work/native.log" | sed 's/^/    /'
    # selvarctl as packaged, unpacked beside its library: its stand-ins
    # found through its own RUNPATH, its man page and completion there.
    tree=$work/native-selvarctl
    rm -rf "$tree"
    for package in libselvar1 selvarctl; do dpkg-deb -x "$work/native/${package}_${version}_${native_arch}.deb" "$tree"; done
    triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
    answer=$(LD_LIBRARY_PATH=$tree/usr/lib/$triplet "$tree/usr/bin/selvarctl" --root "$source/examples/router" \
        name 3c:22:fb:10:00:01 2>&1)
    if [ -n "$answer" ] && [ -f "$tree/usr/share/man/man1/selvarctl.1.gz" ] &&
        [ -f "$tree/usr/share/bash-completion/completions/selvarctl" ] && [ -d "$tree/usr/lib/$triplet/selvar" ]; then
        pass "native: package selvarctl answers from the demo router ('$answer'), with its man page and completion"
    else
        fail "native: package selvarctl: '$answer'; $(cd "$tree" && find . -type f | sort | xargs)"
    fi
fi

# debian/rules on its own, as a packager runs it by hand: no environment of
# dpkg-buildpackage's, DEB_BUILD_OPTIONS honoured (no tests; two jobs).
direct=$(copy_source "$work/direct")
if (cd "$direct" && DEB_BUILD_OPTIONS="nocheck parallel=2" debian/rules build >"$work/direct.log" 2>&1); then
    if grep -q -- '-j2' "$work/direct.log" && ! grep -q 'tests passed' "$work/direct.log"; then
        pass "debian/rules build runs directly, with parallel=2 and nocheck"
    else
        fail "debian/rules build ran, but not with two jobs and without tests (see $work/direct.log)"
    fi
else
    tail -20 "$work/direct.log"
    fail "debian/rules build does not run directly"
fi

cross=$(copy_source "$work/cross")
if build cross "$cross" -us -uc -b -aarmhf -Pcross,nocheck; then
    judge cross "$work/cross/selvar_${version}_armhf.changes"
    gate cross "$work/cross/libselvar1_${version}_armhf.deb" \
        "$(arm-linux-gnueabihf-gcc -print-file-name=libc.so.6)" /usr/lib/arm-linux-gnueabihf/libcjson.so.1
fi

# find_package(selvar) from the installed libselvar-dev:armhf, cross.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ -f "$work/cross/libselvar-dev_${version}_armhf.deb" ] && { [ -z "$sudo" ] || sudo -n true 2>/dev/null; } &&
    ! dpkg -s libselvar1:armhf >/dev/null 2>&1; then
    if $sudo dpkg -i "$work/cross/libselvar1_${version}_armhf.deb" "$work/cross/libselvar-dev_${version}_armhf.deb" \
            >"$work/install-armhf.log" 2>&1 &&
        cmake -S "$source/tests/packaging/consumer" -B "$work/armhf-consumer" \
            -DCMAKE_TOOLCHAIN_FILE="$source/cmake/toolchains/arm-linux-gnueabihf.cmake" >"$work/armhf-consumer.log" 2>&1 &&
        cmake --build "$work/armhf-consumer" >>"$work/armhf-consumer.log" 2>&1 &&
        readelf -hW "$work/armhf-consumer/consumer" | grep -q 'Machine:.*ARM'; then
        pass "cross: find_package(selvar) from the installed libselvar-dev:armhf ($(grep -o '/usr/lib/arm-linux-gnueabihf/cmake/selvar' "$work/armhf-consumer/CMakeCache.txt" | head -1))"
    else
        tail -20 "$work/install-armhf.log" "$work/armhf-consumer.log"
        fail "cross: find_package(selvar) from the installed libselvar-dev:armhf"
    fi
    $sudo dpkg -r libselvar-dev:armhf libselvar1:armhf >/dev/null 2>&1 || true
else
    echo "skipped: find_package from the installed armhf packages (no packages, no root, or a libselvar1:armhf already installed)"
fi

# The packages' own tests (debian/tests), by autopkgtest in a chroot of
# their own: never installed into this machine.
if [ -f "$work/native/selvarctl_${version}_${native_arch}.deb" ]; then
    "$source/tests/packaging/autopkgtests.sh" "$source" "$work/autopkgtest" \
        "$work/native/libselvar1_${version}_${native_arch}.deb" "$work/native/libselvar-dev_${version}_${native_arch}.deb" \
        "$work/native/selvarctl_${version}_${native_arch}.deb"
    case $? in
        0) ;;
        77) ;;
        *) fail "autopkgtest" ;;
    esac
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
