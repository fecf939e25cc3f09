#!/bin/sh
# Runs a command in a private mount namespace with fresh tmpfs mounts over
# /opt and /tmp, so the library's fixed paths (/opt/vorlex/..., /tmp/...)
# are real inside and the machine's own files are never touched.
#
#   isolated.sh [--keep DIR]... COMMAND [ARG]...
#
# A --keep DIR that lies under /tmp (a build tree, say) stays visible at its
# own path inside.
set -eu

if [ -z "${SELVAR_ISOLATED-}" ]; then
    SELVAR_ISOLATED=1 exec unshare --mount --propagation private \
        $( [ "$(id -u)" -eq 0 ] || echo --map-root-user ) "$0" "$@"
fi

keep=""
while [ "$#" -gt 0 ] && [ "$1" = --keep ]; do
    keep="$keep $2"
    shift 2
done
[ "$#" -gt 0 ] || { echo "usage: $0 [--keep DIR]... COMMAND [ARG]..." >&2; exit 2; }

mount -t tmpfs -o mode=0755 selvar-opt /opt
hold=/opt/.host-tmp
mkdir "$hold"
mount --rbind /tmp "$hold"
mount -t tmpfs -o mode=1777 selvar-tmp /tmp
for dir in $keep; do
    case "$dir" in
        /tmp/*)
            inner=${dir#/tmp/}
            mkdir -p "/tmp/$inner"
            mount --rbind "$hold/$inner" "/tmp/$inner"
            ;;
        /opt|/opt/*)
            echo "$0: cannot keep $dir: /opt is replaced" >&2
            exit 2
            ;;
    esac
done
umount -l "$hold"
rmdir "$hold"

exec "$@"
