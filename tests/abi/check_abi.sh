#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The library's dynamic interface, as the router's loader sees it.
#
#   check_abi.sh LIBRARY LIBC CJSON [NEEDED]...
#
# Exports: exactly the functions include/selvar.h declares, plain C names;
# the version script and the Debian symbols file name the same. Imports:
# libc's, cJSON's and the eight outside functions, nothing else. NEEDED:
# the C library and the given names. SONAME libselvar.so.1, no text
# relocations, full RELRO with BIND_NOW.
#
# Each C library by its own rules, told by LIBC's SONAME:
#   glibc  libc.so.6; its symbols are imported with their versions
#          (@GLIBC_...), cJSON's and the outside functions without.
#   musl   libc.so, which is also the loader; no symbol versions at all.
#
# A distribution's hardening flags add exactly this, and it is accepted:
# -fstack-protector imports __stack_chk_fail from libc and, on targets that
# keep the guard in a global rather than in the thread block (ARM, MIPS,
# aarch64), __stack_chk_guard: glibc's lives in the dynamic loader, which
# then becomes NEEDED; musl's in libc.so. -D_FORTIFY_SOURCE imports libc's
# checking variants (__memcpy_chk, ...).
set -u
library=$1 libc=$2 cjson=$3
shift 3
# (musl's libc.so has no SONAME: programs name it by its file name.)
libc_soname=$(readelf -dW "$libc" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ -n "$libc_soname" ] || libc_soname=$(basename "$libc")
if readelf -VW "$libc" | grep -q 'Name: GLIBC_2'; then
    libc_kind=glibc
elif [ "$libc_soname" = libc.so ] && ! readelf -VW "$libc" | grep -q 'Name:'; then
    libc_kind=musl
else
    echo "FAIL: $libc: no rules here for a C library named '$libc_soname'"; exit 1
fi
# glibc's loader is the one library that libc itself names as needed.
loader_name=$(readelf -dW "$libc" | sed -n 's/.*(NEEDED).*\[\(ld-.*\)\]/\1/p' | head -1)
loader=$(dirname "$libc")/$loader_name
loader_imports="__stack_chk_guard"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The exported functions are those the public header declares: the one
# list of them. The version script and the Debian symbols file must name
# exactly the same.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
exports=$(sed -n 's/^SELVAR_API [^(]*[ *]\([A-Za-z_][A-Za-z0-9_]*\)(.*/\1/p' "$source_dir/include/selvar.h")
outside="get_mac_status json_exit json_get_device_value json_init load_ac_mac_list
vx_box_get_devices vx_box_set_device_info vx_box_set_device_online_status"
# Weak references that the toolchain's start files put into every shared object.
start_files="_ITM_deregisterTMCloneTable _ITM_registerTMCloneTable __gmon_start__"

sorted() { tr ' ' '\n' | grep -v '^$' | sort -u; }
defined_in() { nm -D --defined-only "$1" | awk '{print $3}' | sed 's/@.*//' | sort -u; }

echo "library: $library ($libc_kind: $libc)"
# --- the lists that must agree with the header's
agrees_with_header() {  # what names
    if [ "$(echo "$2" | sorted)" = "$(echo $exports | sorted)" ]; then
        pass "$1 names the header's $(echo $exports | wc -w) functions"
    else
        fail "$1 differs from include/selvar.h:"; diff <(echo $exports | sorted) <(echo "$2" | sorted)
    fi
}
agrees_with_header cmake/exports.map "$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$source_dir/cmake/exports.map")"
agrees_with_header debian/libselvar1.symbols \
    "$(sed -n 's/^ \([A-Za-z_][A-Za-z0-9_]*\)@Base .*/\1/p' "$source_dir/debian/libselvar1.symbols")"

# --- exports
got=$(nm -D --defined-only "$library" | awk '{print $3}')
if [ "$(echo "$got" | sort)" = "$(echo $exports | sorted)" ]; then
    pass "exports exactly the header's functions"
else
    fail "exports differ:"; diff <(echo $exports | sorted) <(echo "$got" | sort)
fi
if echo "$got" | grep -q '@'; then fail "exports carry a symbol version"; fi

# --- imports
undefined=$(nm -D --undefined-only "$library" | awk '{print $NF}')
libc_symbols=$(defined_in "$libc")
cjson_symbols=$(defined_in "$cjson")
loader_symbols=""
[ -n "$loader_name" ] && [ -e "$loader" ] && loader_symbols=$(defined_in "$loader")
unknown=""
outside_seen=""
from_loader=""
for symbol in $undefined; do
    name=${symbol%%@*}
    case " $(echo $outside) " in *" $name "*) outside_seen="$outside_seen $name"; continue ;; esac
    case " $start_files " in *" $name "*) continue ;; esac
    if [ "$symbol" != "$name" ]; then
        if [ "$libc_kind" = glibc ]; then
            case "$symbol" in *@GLIBC_*) echo "$libc_symbols" | grep -qx "$name" && continue ;; esac
            case " $loader_imports " in
                *" $name "*) echo "$loader_symbols" | grep -qx "$name" && { from_loader="$from_loader $name"; continue; } ;;
            esac
        fi
    elif [[ $name == cJSON_* ]]; then
        echo "$cjson_symbols" | grep -qx "$name" && continue
    elif [ "$libc_kind" = musl ]; then
        echo "$libc_symbols" | grep -qx "$name" && continue
    fi
    unknown="$unknown $symbol"
done
if [ -z "$unknown" ]; then pass "imports only libc's, cJSON's and the outside functions"; else fail "unexpected imports:$unknown"; fi
needed_expected=$(printf '%s\n' "$libc_soname" "$@" | sort)
if [ -n "$from_loader" ]; then
    pass "imports from the loader what the stack protector needs:$from_loader"
    needed_expected=$(printf '%s\n' $needed_expected "$loader_name" | sort)
fi
if [ "$(echo $outside_seen | sorted)" = "$(echo $outside | sorted)" ]; then
    pass "imports all eight outside functions by their exact names"
else
    fail "outside functions differ:"; diff <(echo $outside | sorted) <(echo $outside_seen | sorted)
fi

# --- dynamic section
dynamic=$(readelf -dW "$library")
needed=$(echo "$dynamic" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)
if [ "$needed" = "$needed_expected" ]; then pass "NEEDED: $(echo $needed)"; else fail "NEEDED is '$(echo $needed)', not '$(echo $needed_expected)'"; fi
soname=$(echo "$dynamic" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libselvar.so.1 ] && pass "SONAME $soname" || fail "SONAME is '$soname'"
if echo "$dynamic" | grep -q TEXTREL; then fail "text relocations"; else pass "no text relocations"; fi
bind_now=no
echo "$dynamic" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' && bind_now=yes
writable=$(readelf -SW "$library" | sed -n 's/^ *\[ *[0-9]*\] \([^ ]*\) .* W[A-Za-z]* .*/\1/p' | sort -u | tr '\n' ' ')
if readelf -lW "$library" | grep -q GNU_RELRO && [ $bind_now = yes ]; then
    pass "full RELRO with BIND_NOW"
elif readelf -hW "$library" | grep -q 'Machine:.*MIPS' && [ $bind_now = yes ] && [ "$writable" = ".got " ]; then
    # The MIPS ABI has the loader write the GOT, which therefore stays
    # writable; with no other writable part RELRO has nothing to cover.
    pass "BIND_NOW, and the MIPS GOT is the one writable part"
else
    fail "not full RELRO with BIND_NOW (writable: $writable)"
fi

echo "$failures failures"
[ "$failures" -eq 0 ]
