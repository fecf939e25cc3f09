#!/bin/bash
# A short tour of the demo router with selvarctl. Run by scripts/demo.sh
# inside a private mount namespace:  tour.sh PATH/TO/selvarctl
set -u
selvarctl=$1
"$(dirname "$0")/lay_out.sh" || exit 1

bold="" plain=""
if [ -t 1 ]; then bold=$'\033[1m' plain=$'\033[0m'; fi
section() { printf '\n%s## %s%s\n' "$bold" "$1" "$plain"; }
run() {
    printf '\n$ selvarctl %s\n' "$*"
    "$selvarctl" "$@" 2>&1
    printf '(exit %d)\n' "$?"
}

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

section "Device-info reports to the portal"
run report 00:d9:d1:40:00:04
run report 8c:79:f5:30:00:03 --allowed 1
run report 00:11:32:a0:00:10 --allowed 1

section "What the agent received (/opt/vorlex/log/received.log)"
cat /opt/vorlex/log/received.log
