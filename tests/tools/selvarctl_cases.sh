#!/bin/bash
# selvarctl's arguments, exit codes and output, and the file-backed
# stand-ins' answers to missing and malformed files, over the demo router.
# Runs inside scripts/isolated.sh:  selvarctl_cases.sh EXAMPLES_DIR [EMULATOR...] SELVARCTL
# From the environment: SELVAR_VERSION, SELVARCTL_NO_JSON_OBJECTS (a library
# to preload that makes every report fail), SELVARCTL_DENY_NAMESPACES (runs a
# command where namespaces are refused).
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
expect_out_has 0 "usage: selvarctl [--root DIR] [--json|-j] [-q] COMMAND [ARGUMENTS]" -- --help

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

# ---- --version, exit status 3
expect 0 "selvarctl $SELVAR_VERSION"$'\n' "" -- --version
fresh_router
# cJSON can make no object: the report is not built, nothing is sent.
# (ASan wants its runtime first; the preloaded library only replaces one
# cJSON function, so the order does not matter here.)
out=$(LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS QEMU_SET_ENV=LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    "${selvarctl[@]}" report 3c:22:fb:10:00:01 --allowed 1 2>/tmp/stderr)
status=$?
if [ "$status" = 3 ] && grep -qF "the report could not be built; nothing was sent" /tmp/stderr; then
    passes=$((passes + 1))
else
    failures=$((failures + 1)); echo "FAIL: report without cJSON objects: exit $status, stderr $(cat /tmp/stderr)"
fi

# ---- -q: the library's lines go nowhere; without it they stay on stdout
expect 0 "" "" -- -q source-of-truth
expect 0 "" "agent stand-in: vx_box_set_device_info received:" -- report 3c:22:fb:10:00:01 -q
expect_out_has 0 "selvar_source_of_truth_is_orvanta $(grep -n 'ret: %d' "$examples/../src/report/source_of_truth.cpp" | cut -d: -f1) ret: 1" -- source-of-truth

# ---- --json: one document on stdout, the library's lines on stderr, values
# exactly those of the plain output
json_field() { python3 -c 'import json,sys; d=json.load(sys.stdin); v=d
for k in sys.argv[1].split("."): v=v[int(k)] if isinstance(v,list) else v[k]
print(json.dumps(v))' "$1"; }
# expect_json FIELD JSON_VALUE -- ARGS...: stdout parses, FIELD holds JSON_VALUE.
expect_json() {
    local field=$1 want=$2
    shift 3
    local got
    got=$("${selvarctl[@]}" --json "$@" 2>/dev/null | json_field "$field" 2>&1)
    if [ "$got" = "$want" ]; then passes=$((passes + 1)); else
        failures=$((failures + 1)); echo "FAIL: selvarctl --json $*: $field is $got, wanted $want"; fi
}
for args in "name 3c:22:fb:10:00:01" "name 30:05:5c:80:00:08" "model 30:05:5c:80:00:08 --from storage" \
            "os 3c:22:fb:10:00:01 --from list" "id 64:16:66:90:00:09" "id 30:05:5C:80:00:08 --from storage" \
            "vendor 9c:8e:cd:70:00:07" "type de:ad:00:c0:00:12"; do
    # shellcheck disable=SC2086
    plain=$("${selvarctl[@]}" $args 2>/dev/null; printf x)
    plain=${plain%x}
    # shellcheck disable=SC2086
    value=$("${selvarctl[@]}" -j $args 2>/dev/null | python3 -c 'import json,sys; v=json.load(sys.stdin)["value"]
sys.stdout.write("" if v is None else v if v.endswith("\n") else v + "\n")'; printf x)
    value=${value%x}
    if [ "$plain" = "$value" ]; then passes=$((passes + 1)); else
        failures=$((failures + 1)); echo "FAIL: --json $args: value $(printf %q "$value"), plain $(printf %q "$plain")"; fi
done
expect_json value '"Office printer\n"' -- name 30:05:5c:80:00:08
expect_json found 'false' -- name de:ad:00:c0:00:12
expect_json exit '1' -- name de:ad:00:c0:00:12
expect_json record.did '"d-0004-console"' -- device 00:d9:d1:40:00:04
expect_json record 'null' -- device de:ad:00:c0:00:12
expect_json answer '1' -- source-of-truth
expect_json result '0' -- online 0 1
expect_json result '0' -- report 00:d9:d1:40:00:04
expect_json name '"Den"' -- report 3c:22:fb:10:00:01 --name Den
out=$("${selvarctl[@]}" --json report 00:d9:d1:40:00:04 2>/tmp/stderr)
if python3 -c 'import json,sys; json.loads(sys.argv[1])' "$out" && grep -qF '"traffic_blocked":	1' /tmp/stderr &&
    grep -qF 'calling vx_box_set_device_info' /tmp/stderr; then passes=$((passes + 1)); else
    failures=$((failures + 1)); echo "FAIL: --json report: stdout $(printf %q "$out") is no document, or stderr lacks the library's lines"; fi

# ---- explain: a device of the list, one of the storage file only, one of
# neither, one whose name is a placeholder
expect_json rows.0.answer '"d-0001-laptop"' -- explain 3c:22:fb:10:00:01
expect_json rows.1.list_value '"Ada'"'"'s laptop"' -- explain 3c:22:fb:10:00:01
expect_json rows.5.list_member '"device_os_version"' -- explain 3c:22:fb:10:00:01
expect_json rows.5.storage_key '"device_model="' -- explain 3c:22:fb:10:00:01
expect_json report.traffic_blocked '0' -- explain 3c:22:fb:10:00:01
expect_json rows.0.list_value 'null' -- explain 30:05:5c:80:00:08
expect_json rows.1.storage_value '"Office printer\n"' -- explain 30:05:5c:80:00:08
expect_json rows.1.note '"from the storage file, which keeps the line end"' -- explain 30:05:5c:80:00:08
expect_json report.name '"Office printer\n"' -- explain 30:05:5c:80:00:08
expect_json known 'false' -- explain de:ad:00:c0:00:12
expect_json report.traffic_blocked '1' -- explain de:ad:00:c0:00:12
expect_json exit '1' -- explain de:ad:00:c0:00:12
expect_json report.name '""' -- explain 8c:79:f5:30:00:03
expect_json report.note '"the name \"Unknown\" is sent as the empty text"' -- explain 8c:79:f5:30:00:03
expect_json report.name '"Unknown\n"' -- explain 00:11:32:a0:00:10
expect_json rows.0.note '"the device list matches MAC text exactly and lists small letters: try 3c:22:fb:10:00:01"' -- explain 3C:22:FB:10:00:01
expect_out_has 0 'report  device_id "d-0008-printer", name "Office printer\n", traffic_blocked 0' -- explain 30:05:5c:80:00:08
expect_out_has 0 'name    device list   display_name          "Ada'"'"'s laptop"' -- explain 3c:22:fb:10:00:01
# explain sends nothing.
rm -f /opt/vorlex/log/received.log
"${selvarctl[@]}" explain 00:d9:d1:40:00:04 >/dev/null 2>&1
if [ ! -e /opt/vorlex/log/received.log ]; then passes=$((passes + 1)); else
    failures=$((failures + 1)); echo "FAIL: explain sent a report"; fi

# ---- --root: a copy of a router's files, the namespace's own /opt and /tmp
copy=/tmp/router-copy
rm -rf "$copy" && cp -a "$examples/router" "$copy"
rm -rf /opt/vorlex /tmp/devices.json /tmp/ac_mac_list  # nothing at the fixed paths
expect 0 $'Office printer\n' "" -- --root "$copy" name 30:05:5c:80:00:08
expect 0 $'d-0004-console\n' "" -- id 00:d9:d1:40:00:04 --root "$copy"
expect_out_has 0 "selvar_source_of_truth_is_orvanta $(grep -n 'ret: %d' "$examples/../src/report/source_of_truth.cpp" | cut -d: -f1) ret: 1" -- --root "$copy" source-of-truth
expect_out_has 0 $'\t"hostname":\t"ADAS-LAPTOP",' -- --root "$copy" online 0 1
expect_json rows.1.storage_value '"Office printer\n"' -- --root "$examples/router" explain 30:05:5c:80:00:08
if [ ! -e /opt/vorlex ] && [ ! -e /tmp/devices.json ] && [ ! -e "$copy/opt/vorlex/log" ] &&
    diff -r --no-dereference "$examples/router" "$copy" >/dev/null; then passes=$((passes + 1)); else
    failures=$((failures + 1)); echo "FAIL: --root wrote outside its namespace or into DIR"; fi
expect 4 "" "--root /tmp/nowhere: cannot open the directory: No such file or directory" -- --root /tmp/nowhere name 30:05:5c:80:00:08
expect 2 "" "--root needs a DIR" -- name 30:05:5c:80:00:08 --root
# A copy lacking each file, with a command that needs it.
while read -r file command; do
    rm -rf "$copy" && cp -a "$examples/router" "$copy" && rm "$copy/$file"
    # shellcheck disable=SC2086
    expect 4 "" "--root $copy: missing: $file" -- --root "$copy" $command
done <<'CASES'
opt/vorlex/etc/device_list.json name 3c:22:fb:10:00:01 --from list
opt/vorlex/etc/storage.data id 30:05:5c:80:00:08 --from storage
opt/vorlex/bin/vxleases source-of-truth
tmp/devices.json online 0 1
tmp/ac_mac_list explain 3c:22:fb:10:00:01
opt/vorlex/etc/device_list.json device 00:d9:d1:40:00:04
CASES
# ... and one that does not need the missing file.
rm -rf "$copy" && cp -a "$examples/router" "$copy" && rm "$copy/tmp/ac_mac_list"
expect 0 $'Office printer\n' "" -- --root "$copy" name 30:05:5c:80:00:08
# An id that begins a longer one: the longer one's lines answer too.
rm -rf "$copy" && mkdir -p "$copy/opt/vorlex/etc" "$copy/tmp"
cat >"$copy/opt/vorlex/etc/device_list.json" <<'LIST'
[{"did": "d-1", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}, {"did": "d-10", "macs": [{"mac": "aa:bb:cc:dd:ee:10"}]}]
LIST
printf '/devices/d-10/display_name=|Other device\n' >"$copy/opt/vorlex/etc/storage.data"
: >"$copy/tmp/ac_mac_list"
expect_json rows.1.answer '"Other device\n"' -- --root "$copy" explain aa:bb:cc:dd:ee:01
expect_json rows.1.note '"the id \"d-1\" begins \"d-10\" too: that device'"'"'s lines also match \"/devices/d-1\""' -- --root "$copy" explain aa:bb:cc:dd:ee:01
# A system that refuses namespaces.
rm -rf "$copy" && cp -a "$examples/router" "$copy"
# (The helper runs natively only: under an emulator it can neither run nor
# exec the target binary, and the case is skipped.)
if ! "$SELVARCTL_DENY_NAMESPACES" true 2>/dev/null; then
    echo "skipped: --root where namespaces are refused (the seccomp helper can't run here)"
else
    out=$("$SELVARCTL_DENY_NAMESPACES" "${selvarctl[@]}" --root "$copy" name 30:05:5c:80:00:08 2>/tmp/stderr)
    status=$?
    if [ "$status" = 4 ] && grep -qF "this system refuses the private mount namespace --root needs: Operation not permitted" /tmp/stderr; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1)); echo "FAIL: --root without namespaces: exit $status, stderr $(cat /tmp/stderr)"
    fi
fi

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
