#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Builds what building and testing for a target need where Debian 12 has
# no packages for it (MIPS, musl) or none the tests could load beside the
# cross toolchain's own libc (mipsel), from Debian's own source packages
# (the versions this machine has installed), and installs it under PREFIX:
#
#   target_prefix.sh TRIPLE PREFIX SOURCES
#   target_prefix.sh --cjson-source SOURCES    prints where cJSON's source lies
#
#   mips-linux-gnu         cJSON
#   mipsel-linux-gnu       cJSON
#   arm-linux-musleabihf   cJSON, and a static libstdc++ for the test suites
#
# Prints PREFIX (absolute) when TRIPLE needs one, for SELVAR_TARGET_PREFIX
# (everything else it says goes to standard error);
# prints nothing and makes nothing for a target that has its packages.
#
# SOURCES is where the source packages are fetched and unpacked, shared by
# the targets. The sources come through a private apt setup (deb-src
# entries derived from the machine's Debian sources), never by changing
# the machine's own. A finished prefix is reused.
set -euo pipefail
if [ "$1" = --cjson-source ]; then
    target="" prefix="" sources=$2
else
    target=$1 prefix=$2 sources=$3
fi
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "$target" ]; then
    toolchain=$here/cmake/toolchains/$target.cmake
    [ -f "$toolchain" ] || { echo "target_prefix.sh: no toolchain file for '$target'" >&2; exit 2; }
    case "$target" in
    mips-linux-gnu | mipsel-linux-gnu | arm-linux-musleabihf) ;;
    *) exit 0 ;;
    esac
    mkdir -p "$prefix"
    prefix=$(cd "$prefix" && pwd)
fi
mkdir -p "$sources"
sources=$(cd "$sources" && pwd)
jobs=$(nproc)

# ---- Debian source packages, through a private apt setup
apt_dir=$sources/apt
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
    -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)")

deb_src_entries() {
    # The machine's Debian entries, deb822 and one-line, as deb-src.
    python3 - /etc/apt/sources.list /etc/apt/sources.list.d/* <<'EOF'
import re, sys
for path in sys.argv[1:]:
    try:
        text = open(path).read()
    except OSError:
        continue
    if path.endswith(".sources"):
        for stanza in re.split(r"\n\s*\n", text):
            fields = dict(re.findall(r"^([\w-]+):[ \t]*(.*)$", stanza, re.M))
            if "deb" in fields.get("Types", "").split() and "debian" in fields.get("URIs", ""):
                kept = [l for l in stanza.strip().splitlines() if not l.startswith("Types:")]
                print("Types: deb-src\n" + "\n".join(kept) + "\n")
    elif path.endswith(".list"):
        for line in text.splitlines():
            if re.match(r"^deb\s", line) and "debian" in line:
                print("Types: deb-src")
                words = re.sub(r"^deb\s+(\[[^]]*\]\s+)?", "", line).split()
                print("URIs: %s\nSuites: %s\nComponents: %s\n" % (words[0], words[1], " ".join(words[2:])))
EOF
}

fetch_source() {  # fetch_source PACKAGE VERSION: prints the unpacked directory
    local package=$1 version=$2
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local dir=$sources/$package-$upstream
    if [ ! -f "$dir/.unpacked-$version" ]; then
        if [ ! -f "$apt_dir/updated" ]; then
            mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
            deb_src_entries >"$apt_dir/sources.list.d/debian-src.sources"
            apt-get -q "${apt_options[@]}" update >&2
            touch "$apt_dir/updated"
        fi
        rm -rf "$dir"
        (cd "$sources" && apt-get -q "${apt_options[@]}" source "$package=$version" >&2)
        touch "$dir/.unpacked-$version"
    fi
    echo "$dir"
}

installed_version() { dpkg-query -W -f '${Version}' "$1"; }

# ---- cJSON, with its own build, as Debian builds it (shared, public symbols)
build_cjson() {
    [ -f "$prefix/.cjson" ] && return
    local src
    src=$(fetch_source cjson "$(installed_version libcjson-dev:"$(dpkg --print-architecture)")")
    rm -rf "$prefix/build-cjson"
    cmake -S "$src" -B "$prefix/build-cjson" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
        -DENABLE_CJSON_TEST=OFF -DENABLE_CJSON_UTILS=OFF -DENABLE_CUSTOM_COMPILER_FLAGS=OFF \
        -DBUILD_SHARED_AND_STATIC_LIBS=OFF >"$prefix/cjson.log" 2>&1 || { cat "$prefix/cjson.log" >&2; return 1; }
    cmake --build "$prefix/build-cjson" -j"$jobs" >>"$prefix/cjson.log" 2>&1 || { cat "$prefix/cjson.log" >&2; return 1; }
    cmake --install "$prefix/build-cjson" >>"$prefix/cjson.log" 2>&1
    rm -rf "$prefix/build-cjson"
    touch "$prefix/.cjson"
}

# ---- libstdc++ for musl, static (no libgcc_s for musl to go with a shared
# one), from Debian's gcc sources, built by the cross g++ through the musl
# wrapper. In a tree of its own, PREFIX/c++: a linker search path there
# counts as the compiler's own, and CMake gives programs no run path to
# such a directory; cJSON's lib must not be one.
build_musl_libstdcxx() {
    [ -f "$prefix/.libstdcxx" ] && return
    local version tarballs work
    version=$(installed_version gcc-12-source)
    tarballs=(/usr/src/gcc-12/gcc-*.tar.xz)
    work=$sources/gcc-$version
    if [ ! -f "$work/.unpacked" ]; then
        rm -rf "$work" && mkdir -p "$work"
        # libstdc++ needs its own tree, libgcc's thread headers, gcc's
        # version files, the shared config and the top-level build scripts;
        # the biggest parts it does not need stay packed.
        tar -xf "${tarballs[0]}" -C "$work" --strip-components=1 \
            --exclude='*/gcc/testsuite' --exclude='*/gcc/config' --exclude='*/gcc/ada' --exclude='*/gcc/d' \
            --exclude='*/gcc/fortran' --exclude='*/gcc/go' --exclude='*/libgo' --exclude='*/libphobos' \
            --exclude='*/libgfortran' --exclude='*/libsanitizer' --exclude='*/libgomp' --exclude='*/gotools'
        # A full gcc build makes this link from its configured thread model.
        cp "$work/libgcc/gthr-posix.h" "$work/libgcc/gthr-default.h"
        touch "$work/.unpacked"
    fi
    rm -rf "$prefix/build-libstdcxx" && mkdir -p "$prefix/build-libstdcxx"
    # Position-independent (libtool drops --with-pic for a static-only
    # build): the test suites' C++ stand-ins are shared libraries.
    local flags="-O2 -fPIC -march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard -mthumb"
    (
        cd "$prefix/build-libstdcxx"
        CC=arm-linux-musleabihf-gcc CXX="$here/cmake/toolchains/arm-linux-musleabihf-g++" \
        AR=arm-linux-gnueabihf-ar RANLIB=arm-linux-gnueabihf-ranlib \
        CFLAGS="$flags" CXXFLAGS="$flags" \
            "$work/libstdc++-v3/configure" --host=arm-linux-musleabihf --build="$(gcc -dumpmachine)" \
            --prefix="$prefix/c++" --disable-multilib --disable-nls --disable-libstdcxx-pch \
            --disable-shared --enable-static --with-pic
        make -j"$jobs"
        make install
    ) >"$prefix/libstdcxx.log" 2>&1 || { tail -40 "$prefix/libstdcxx.log" >&2; return 1; }
    rm -rf "$prefix/build-libstdcxx"
    touch "$prefix/.libstdcxx"
}

# ---- The kernel's headers (linux/, asm/), which musl does not ship: the
# ARM cross toolchain's copy, apart from glibc's headers beside it
link_kernel_headers() {
    mkdir -p "$prefix/kernel-headers"
    for dir in linux asm asm-generic; do
        ln -sfn "/usr/arm-linux-gnueabihf/include/$dir" "$prefix/kernel-headers/$dir"
    done
}

if [ -z "$target" ]; then
    # The staging tree of the README's routes builds cJSON from it too.
    fetch_source cjson "$(installed_version libcjson-dev:"$(dpkg --print-architecture)")"
    exit
fi
case "$target" in
mips-linux-gnu | mipsel-linux-gnu) build_cjson ;;
arm-linux-musleabihf) build_cjson && build_musl_libstdcxx && link_kernel_headers ;;
esac
echo "$prefix"
