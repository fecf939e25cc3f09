#!/bin/sh
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Runs a command in a private mount namespace with fresh tmpfs mounts over
# /opt and /tmp, so the library's fixed paths (/opt/vorlex/..., /tmp/...)
# are real inside and the machine's own files are never touched.
#
#   isolated.sh [--seam] [--keep DIR]... COMMAND [ARG]...
#
# A --keep DIR that lies under /tmp (a build tree, say) stays visible at its
# own path inside.
#
# Where the system refuses namespaces (a container's seccomp profile), a
# command given --seam runs without one: SELVAR_TEST_ROOT names a fresh
# folder (in the first kept DIR) that the command's path seam takes for
# "/" (tools/seam/path_seam.h), SELVAR_TEST_KEEP the kept DIRs, which
# stay at their own paths, and the folder is removed afterwards.
# Any other command is not run then: exit status 77, for ctest to skip.
set -eu

seam=""
if [ "${1-}" = --seam ]; then
    seam=1
    shift
fi

if [ -z "${SELVAR_ISOLATED-}" ]; then
    map_user=$( [ "$(id -u)" -eq 0 ] || echo --map-root-user )
    # shellcheck disable=SC2086
    if unshare --mount --propagation private $map_user mount -t tmpfs selvar-probe /opt 2>/dev/null; then
        SELVAR_ISOLATED=1 exec unshare --mount --propagation private $map_user "$0" "$@"
    fi
    kept=""
    while [ "$#" -gt 0 ] && [ "$1" = --keep ]; do
        [ -n "${base-}" ] || base=$2
        kept="$kept${kept:+:}$2"
        shift 2
    done
    if [ -z "$seam" ]; then
        echo "$0: this system refuses the private mount namespace this command needs" >&2
        exit 77
    fi
    [ -n "${base-}" ] || { echo "$0: --seam needs a --keep DIR for its folder" >&2; exit 2; }
    mkdir -p "$base/seam-roots"
    root=$(mktemp -d "$base/seam-roots/root.XXXXXX")
    mkdir -p "$root/opt" "$root/tmp"
    chmod 1777 "$root/tmp"
    status=0
    SELVAR_TEST_ROOT=$root SELVAR_TEST_KEEP=$kept "$@" || status=$?
    rm -rf "$root"
    exit "$status"
fi

mount -t tmpfs -o mode=0755 selvar-opt /opt
hold=/opt/.host-tmp
mkdir "$hold"
mount --rbind /tmp "$hold"
mount -t tmpfs -o mode=1777 selvar-tmp /tmp
# One kept DIR at a time, so that a path with spaces stays one path.
keep() {
    case "$1" in
        /tmp/*)
            inner=${1#/tmp/}
            mkdir -p "/tmp/$inner"
            mount --rbind "$hold/$inner" "/tmp/$inner"
            ;;
        /opt|/opt/*)
            echo "$0: cannot keep $1: /opt is replaced" >&2
            exit 2
            ;;
    esac
}
while [ "$#" -gt 0 ] && [ "$1" = --keep ]; do
    keep "$2"
    shift 2
done
umount -l "$hold"
rmdir "$hold"
[ "$#" -gt 0 ] || { echo "usage: $0 [--seam] [--keep DIR]... COMMAND [ARG]..." >&2; exit 2; }

exec "$@"
