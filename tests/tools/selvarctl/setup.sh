# shellcheck shell=bash
# Sourced by each transcript that needs the router: selvarctl as the suite
# runs it (command.sh), and the demo router laid out afresh at the fixed
# paths. Such transcripts run inside scripts/isolated.sh, so /opt and /tmp
# are the namespace's own.
# From the environment: SELVARCTL_COMMAND (the command line that runs
# selvarctl), SELVARCTL_EMULATED (set when that runs an emulator),
# SELVAR_EXAMPLES, SELVAR_SOURCE, SELVARCTL_NO_JSON_OBJECTS (a library to
# preload that makes every report fail), SELVARCTL_DENY_NAMESPACES (runs a
# command where namespaces are refused).
. "$TESTDIR/command.sh"
fresh_router() {
    rm -rf /opt/vorlex /tmp/devices.json /tmp/ac_mac_list
    "$SELVAR_EXAMPLES/lay_out.sh"
}
# cJSON makes no object: no report can be built. Under an emulator only
# the target process gets the library (the emulator itself is a program of
# the build machine); ASan wants its runtime first, and the preloaded
# library only replaces one cJSON function.
without_json_objects() {
    if [ -n "${SELVARCTL_EMULATED-}" ]; then
        QEMU_SET_ENV=LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS "$@"
    else
        LD_PRELOAD=$SELVARCTL_NO_JSON_OBJECTS ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@"
    fi
}
fresh_router
# A member of the JSON document on standard input, as JSON: field rows.0.answer
field() {
    python3 -c 'import json,sys; v=json.load(sys.stdin)
for k in sys.argv[1].split("."): v=v[int(k)] if isinstance(v,list) else v[k]
print(json.dumps(v))' "$1"
}
