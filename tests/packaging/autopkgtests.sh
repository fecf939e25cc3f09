#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The Debian packages' own tests (debian/tests/control), run by autopkgtest
# as a distribution's CI runs them: the built packages installed into a
# chroot of this Debian release made with debootstrap, never into the
# machine that runs the suite (its later stages would load them). Skipped,
# saying why, where no chroot can be made (no root, no mirror reachable).
#
#   autopkgtests.sh SOURCE WORK DEB...
set -u
source=$(cd "$1" && pwd) work=$2
shift 2
debs=("$@")
skip() { echo "skipped: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "the chroot needs root"
command -v autopkgtest >/dev/null && command -v debootstrap >/dev/null || skip "no autopkgtest or debootstrap"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
# The machine's own Debian mirror, from its apt sources (deb822 or one-line).
mirror=$(python3 - "$codename" /etc/apt/sources.list /etc/apt/sources.list.d/* <<'PY'
import sys
codename = sys.argv[1]
for path in sys.argv[2:]:
    try:
        text = open(path).read()
    except OSError:
        continue
    if path.endswith(".sources"):
        for stanza in text.split("\n\n"):
            fields = dict(line.split(":", 1) for line in stanza.splitlines() if ":" in line and not line.startswith("#"))
            fields = {key.strip(): value.strip() for key, value in fields.items()}
            if "deb" in fields.get("Types", "").split() and codename in fields.get("Suites", "").split():
                print(fields["URIs"].split()[0]); sys.exit()
    elif path.endswith(".list"):
        for line in text.splitlines():
            words = line.split()
            if len(words) >= 3 and words[0] == "deb" and words[2] == codename:
                print(words[1]); sys.exit()
PY
)
[ -n "$codename" ] && [ -n "$mirror" ] || skip "no Debian mirror for '$codename' in the machine's apt sources"

chroot=$work/chroot
mkdir -p "$work"
if [ ! -f "$chroot/.made" ]; then
    rm -rf "$chroot"
    debootstrap --variant=minbase "$codename" "$chroot" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -5 "$work/debootstrap.log"; skip "debootstrap of $codename from the machine's mirror failed"; }
    touch "$chroot/.made"
fi
# autopkgtest copies the source tree into the testbed: a copy without the
# build trees (the chroot among them) and without git's.
tree=$work/source
rm -rf "$work/out" "$tree"
mkdir -p "$tree"
(cd "$source" && tar --exclude=./build --exclude='./build-*' --exclude=./.git -cf - .) | tar -xf - -C "$tree"
# A system's /proc, which the chroot server leaves out: the loader needs
# it for selvarctl's $ORIGIN RUNPATH, as on any installed system.
mount -t proc selvar-proc "$chroot/proc" || skip "/proc could not be mounted in the chroot"
trap 'umount "$chroot/proc"' EXIT
if autopkgtest --output-dir="$work/out" "${debs[@]}" "$tree" -- chroot "$chroot" >"$work/autopkgtest.log" 2>&1; then
    sed -n '/^@@@@@@@@* summary/,$p' "$work/autopkgtest.log"
    echo "ok: autopkgtest in a $codename chroot: every test of debian/tests/control passed"
else
    tail -40 "$work/autopkgtest.log"
    echo "FAIL: autopkgtest in a $codename chroot"
    exit 1
fi
