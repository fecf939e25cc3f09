#!/bin/bash
# selvarctl's arguments, exit codes and output, and the file-backed
# stand-ins' answers to missing and malformed files, over the demo router.
# Runs inside scripts/isolated.sh:  selvarctl_cases.sh EXAMPLES_DIR [EMULATOR...] SELVARCTL
set -u
examples=$1
selvarctl=("${@:2}")
failures=0 passes=0

fresh_router() {
    rm -rf /opt/vorlex /tmp/devices.json /tmp/ac_mac_list
    "$examples/lay_out.sh"
}

# expect EXIT STDOUT STDERR_PATTERN -- ARGS...: STDOUT exactly; STDERR_PATTERN
# a grep -F text the standard error must hold ("" for none).
expect() {
    local want_exit=$1 want_out=$2 want_err=$3
    shift 4
    local out err got_exit
    # The x keeps trailing line ends that $(...) would strip.
    out=$("${selvarctl[@]}" "$@" 2>/tmp/stderr; status=$?; printf x; exit $status)
    got_exit=$?
    out=${out%x}
    err=$(cat /tmp/stderr)
    local problem=""
    [ "$got_exit" = "$want_exit" ] || problem="exit $got_exit, wanted $want_exit"
    [ "$out" = "$want_out" ] || problem="$problem; stdout $(printf %q "$out"), wanted $(printf %q "$want_out")"
    if [ -n "$want_err" ]; then
        grep -qF -- "$want_err" /tmp/stderr || problem="$problem; stderr $(printf %q "$err") lacks $(printf %q "$want_err")"
    elif [ -n "$err" ]; then
        problem="$problem; unexpected stderr $(printf %q "$err")"
    fi
    if [ -z "$problem" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: selvarctl $*: $problem"
    fi
}

# expect_out_has EXIT TEXT -- ARGS...: exit status and a line of stdout.
expect_out_has() {
    local want_exit=$1 want=$2
    shift 3
    local out got_exit
    out=$("${selvarctl[@]}" "$@" 2>/dev/null)
    got_exit=$?
    if [ "$got_exit" = "$want_exit" ] && grep -qxF -- "$want" <<<"$out"; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: selvarctl $*: exit $got_exit (wanted $want_exit), stdout lacks line $(printf %q "$want"):"
        echo "$out"
    fi
}

# expect_err_has TEXT -- ARGS...: standard error holds TEXT (grep -F),
# whatever the exit status and standard output.
expect_err_has() {
    local want=$1
    shift 2
    "${selvarctl[@]}" "$@" >/dev/null 2>/tmp/stderr
    if grep -qF -- "$want" /tmp/stderr; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: selvarctl $*: stderr $(printf %q "$(cat /tmp/stderr)") lacks $(printf %q "$want")"
    fi
}

fresh_router

# ---- arguments
usage_hint="Try 'selvarctl --help'."
expect 2 "" "missing COMMAND" --
expect 2 "" "unknown command: frobnicate" -- frobnicate
expect 2 "" "missing MAC" -- name
expect 2 "" "one MAC only; extra argument: x" -- name 3c:22:fb:10:00:01 x
expect 2 "" "--from takes list, storage or both, not: cloud" -- name 3c:22:fb:10:00:01 --from cloud
expect 2 "" "--from needs list, storage or both" -- os 3c:22:fb:10:00:01 --from
expect 2 "" "unknown option: --fast" -- id 3c:22:fb:10:00:01 --fast
expect 2 "" "not a MAC (aa:bb:cc:dd:ee:ff): 3c-22-fb-10-00-01" -- id 3c-22-fb-10-00-01 --from storage
expect 2 "" "online takes DEVICE and 1|0" -- online 1
expect 2 "" "DEVICE is not a number: first" -- online first 1
expect 2 "" "the state is not a number: yes" -- online 1 yes
expect 2 "" "--allowed takes 1, 0 or -1, not: 2" -- report 3c:22:fb:10:00:01 --allowed 2
expect 2 "" "--name needs a NAME" -- report 3c:22:fb:10:00:01 --name
expect 2 "" "$usage_hint" -- report
expect 2 "" "one PATH only; extra argument: b" -- source-of-truth a b
for command in source-of-truth online report id name os type vendor model device; do
    out=$("${selvarctl[@]}" "$command" --help)
    if [ $? -eq 0 ] && [[ $out == "usage: selvarctl "* ]]; then passes=$((passes + 1)); else
        failures=$((failures + 1)); echo "FAIL: selvarctl $command --help: $out"; fi
done
expect_out_has 0 "usage: selvarctl COMMAND [ARGUMENTS]" -- --help

# ---- lookups: found values exactly as stored, not found silent with 1
expect 0 $'Ada\'s laptop\n' "" -- name 3c:22:fb:10:00:01
expect 0 $'Ada\'s laptop\n' "" -- name 3c:22:fb:10:00:81 --from list
expect 0 $'ThinkPad X1\n' "" -- model 3c:22:fb:10:00:01
expect 0 $'Windows 11\n' "" -- os 3c:22:fb:10:00:01
expect 0 $'d-0002-phone\n' "" -- id a4:50:46:20:00:02 --from list
expect 0 $'Office printer\n' "" -- name 30:05:5c:80:00:08
expect 0 $'Office printer\\n\n' "" -- name 30:05:5c:80:00:08 --visible
expect 0 $'Office printer\n' "" -- name 30:05:5c:80:00:08 --from storage
expect 0 $'HL-L2350DW\n' "" -- model 30:05:5c:80:00:08
expect 0 $'Firmware 1.72\n' "" -- os 30:05:5c:80:00:08
expect 0 $'d-0008-printer\n' "" -- id 30:05:5C:80:00:08 --from storage
expect 0 $'d-0008-printer\n' "" -- id 30:05:5c:80:00:08
expect 0 $'Unknown\\n\n' "" -- name 00:11:32:a0:00:10 --visible
expect 0 $'Axis\n' "" -- vendor 9c:8e:cd:70:00:07
expect 1 "" "" -- vendor 9c:8e:cd:70:00:07 --from list
expect 1 "" "" -- name de:ad:00:c0:00:12
expect 1 "" "" -- id de:ad:00:c0:00:12
expect 1 "" "" -- id 30:05:5c:80:00:08 --from list
expect 1 "" "" -- name 3C:22:FB:10:00:01 --from list
expect 1 "" "" -- model a4:50:46:20:00:02 --from storage
expect 1 "" "" -- device de:ad:00:c0:00:12
expect_out_has 0 $'\t"did":\t"d-0004-console",' -- device 00:d9:d1:40:00:04

# ---- reports and the check: the library's own lines on standard output
expect_out_has 0 "selvar_source_of_truth_is_orvanta $(grep -n 'ret: %d' "$examples/../src/report/source_of_truth.cpp" | cut -d: -f1) ret: 1" -- source-of-truth
expect 1 $'path---> \'/nowhere\' \n'"selvar_source_of_truth_is_orvanta $(grep -n 'ret: %d' "$examples/../src/report/source_of_truth.cpp" | cut -d: -f1) ret: 0"$'\n' "" -- source-of-truth /nowhere
expect_out_has 0 $'\t"hostname":\t"ADAS-LAPTOP",' -- online 0 1
expect_out_has 0 $'\t"traffic_blocked":\t1' -- report 00:d9:d1:40:00:04
expect_out_has 0 $'\t"traffic_blocked":\t0' -- report 3c:22:fb:10:00:01
expect_out_has 0 $'\t"name":\t"Den",' -- report 3c:22:fb:10:00:01 --name Den --allowed 0
if grep -qF '"hostname":	"ADAS-LAPTOP"' /opt/vorlex/log/received.log; then passes=$((passes + 1)); else
    failures=$((failures + 1)); echo "FAIL: received.log lacks the online report"; fi

# ---- stand-ins: missing and malformed files
fresh_router; rm /opt/vorlex/etc/device_list.json
expect 1 "" "agent stand-in: cannot read /opt/vorlex/etc/device_list.json: No such file or directory" -- name 3c:22:fb:10:00:01 --from list
expect 0 $'Office printer\n' "agent stand-in: cannot read" -- name 30:05:5c:80:00:08
fresh_router; printf '[{"did": ' >/opt/vorlex/etc/device_list.json
expect 1 "" "agent stand-in: /opt/vorlex/etc/device_list.json is not valid JSON; answering with no device list" -- id 3c:22:fb:10:00:01 --from list
fresh_router; rm /tmp/devices.json
expect_out_has 0 $'\t"mac":\t"",' -- online 0 1
expect_err_has "device-table stand-in: cannot read /tmp/devices.json: No such file or directory" -- online 0 1
fresh_router; echo '{"name": "x"}' >/tmp/devices.json
expect_out_has 0 $'\t"ip":\t"",' -- online 0 1
expect_err_has "device-table stand-in: /tmp/devices.json is not a JSON array of devices; no device is known" -- online 0 1
fresh_router
expect_err_has "device-table stand-in: device 40 is not in the table" -- online 40 1
fresh_router; rm /tmp/ac_mac_list
expect_out_has 0 $'\t"traffic_blocked":\t0' -- report 00:d9:d1:40:00:04
expect_err_has "access-control stand-in: cannot read /tmp/ac_mac_list: No such file or directory" -- report 00:d9:d1:40:00:04
fresh_router; printf 'garbage\n00:d9:d1:40:00:04 blocked\n' >/tmp/ac_mac_list
expect_out_has 0 $'\t"traffic_blocked":\t1' -- report 00:d9:d1:40:00:04
expect_err_has 'access-control stand-in: /tmp/ac_mac_list line 1 is not "MAC allowed|blocked"; skipped' -- report 00:d9:d1:40:00:04
fresh_router; rm -r /opt/vorlex/log
expect_err_has "agent stand-in: cannot append to /opt/vorlex/log/received.log" -- report 00:d9:d1:40:00:04

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
