#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# A short tour of the demo routers with selvarctl, run by scripts/demo.sh:
#   tour.sh PATH/TO/selvarctl
# Every command reads router/ (or faulty_router/) through --root, in a
# private namespace or, where the system refuses one, a private copy: the
# machine's own /opt and /tmp are never touched.
set -u
selvarctl=$1
here=$(cd "$(dirname "$0")" && pwd)

bold="" plain=""
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi
section() { printf '\n%s## %s%s\n' "$bold" "$1" "$plain"; }
# shown COMMAND ARG...: the command as a user would type it from the
# source tree, then its output; `$selvarctl` stands for selvarctl and
# $here/ for examples/ (run from the source tree, it does the same).
shown() {
    local word line=""
    for word in "$@"; do
        word=${word/#$here\//examples/}
        line+="${line:+ }${word/#$selvarctl/selvarctl}"
    done
    printf '\n$ %s\n' "$line"
    "$@" 2>&1
    printf '(exit %d)\n' "$?"
}
run_on() {
    local router=$1
    shift
    shown "$selvarctl" --root "$router" "$@"
}
run() { run_on "$here/router" "$@"; }

section "What in the router's files would make lookups go wrong? Nothing, here"
run check

section "A copy with faults: a MAC in capitals, a shadowed record, an over-long storage line, a misnamed member"
run_on "$here/faulty_router" check

section "The same copy with a device list cut short: it does not parse"
# Made in a folder of its own, by the commands shown, relative to it.
broken=$(mktemp -d)
trap 'rm -rf "$broken"' EXIT
cd "$broken" || exit 1
shown cp -R "$here/faulty_router" broken_router
list=opt/vorlex/etc/device_list.json
printf '\n$ head -c 700 examples/faulty_router/%s > broken_router/%s\n' "$list" "$list"
head -c 700 "$here/faulty_router/$list" >"broken_router/$list"
printf '(exit %d)\n' "$?"
run_on broken_router check
cd "$here/.." || exit 1

section "Is the router the agent's source of device state? (/opt/vorlex/bin/vxleases -> vxleases-ov)"
run source-of-truth

section "Device 0 of the router's table comes online, device 3 goes offline"
run online 0 1
run online 3 0

section "Lookups the agent's device list answers"
run name 3c:22:fb:10:00:01
run model a4:50:46:20:00:02
run device 00:d9:d1:40:00:04

section "Lookups the storage file answers (values keep their line end: --visible shows it)"
run name 30:05:5c:80:00:08 --visible
run id 64:16:66:90:00:09
run vendor 9c:8e:cd:70:00:07 --visible

section "Why does a device show the name it shows? One table: device list, storage file, answer"
run explain 30:05:5c:80:00:08
run --json --pretty explain 00:11:32:a0:00:10

section "A device neither source knows: exit 1, nothing printed"
run name de:ad:00:c0:00:12

section "Device-info reports to the portal, and what the agent received"
run -q report 00:d9:d1:40:00:04
run -q report 8c:79:f5:30:00:03 --allowed 1
run -q report 00:11:32:a0:00:10 --allowed 1
