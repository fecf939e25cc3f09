#!/bin/sh
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The library's stack frames, as gcc's -fstack-usage measured them, against
# their budgets. Router daemons call us from threads with 16 KiB stacks,
# and the C library's printf and sscanf need most of that; our own frames on
# the deepest chain (device-info report -> name lookup -> storage reader ->
# id lookup -> storage scan -> line test) must stay within 4 KiB.
#
#   check_stack.sh OBJECT_DIR [PERCENT]
#
# OBJECT_DIR holds the .su files beside the library's objects. PERCENT
# scales every budget and the limit, for a build that inlines nothing
# (Debug: 150): a frame that doubles still fails there. The router's
# builds are optimised and held to the budgets as written.
set -eu
dir=$1 percent=${2:-100}

# name-in-the-signature budget-in-bytes; the deepest chain, caller first.
# Frames the compiler inlined are part of their caller's.
chain="
update_device_info_to_selvar_portal( 576
look_up_device_name( 256
look_up_attribute( 256
read_stored_attribute( 704
look_up_device_id( 704
scan_for_id( 256
StorageFile::scan( 512
next_piece_with( 256
read_more( 256
read_id_line( 256
"
# Frames elsewhere that need more than the default. (walk_records is
# find_first_record's own frame where the compiler inlines it, and apart
# in a Debug build.)
others="
get_device_id_from_vxStorage( 704
get_device_id_from_vxcloud( 704
check_lease_link( 512
selvar_source_of_truth_is_orvanta( 512
selvar_set_online_status( 320
find_first_record( 448
walk_records( 448
"
default_budget=256
chain_limit=4096

files=$(find "$dir" -name '*.su')
[ -n "$files" ] || { echo "no .su files under $dir: build with -fstack-usage" >&2; exit 1; }

# shellcheck disable=SC2086
cat $files | awk -F'\t' -v chain="$chain" -v others="$others" -v fallback="$((default_budget * percent / 100))" \
    -v limit="$((chain_limit * percent / 100))" -v percent="$percent" '
function load(table, kind,   lines, n, i, f) {
    n = split(table, lines, "\n")
    for (i = 1; i <= n; i++) {
        if (split(lines[i], f, " ") != 2) continue
        names[++count] = f[1]; budget[f[1]] = int(f[2] * percent / 100); on_chain[f[1]] = kind == "chain"
    }
}
BEGIN { load(chain, "chain"); load(others, "other") }
{
    frame = $2 + 0; signature = $1; sub(/^[^:]*:[0-9]+:[0-9]+:/, "", signature)
    allowed = fallback; which = ""
    for (i = 1; i <= count; i++) if (index(signature, names[i])) { allowed = budget[names[i]]; which = names[i] }
    if ($3 ~ /dynamic/ && $3 !~ /bounded/) { printf "unbounded frame: %s\n", signature; bad = 1 }
    if (frame > allowed) { printf "over budget: %s uses %d bytes, budget %d\n", signature, frame, allowed; bad = 1 }
    if (which != "" && on_chain[which] && frame > measured[which]) measured[which] = frame
}
END {
    for (i = 1; i <= count; i++) if (on_chain[names[i]]) { planned += budget[names[i]]; used += measured[names[i]] }
    printf "deepest chain: %d bytes measured, %d budgeted, limit %d\n", used, planned, limit
    if (planned > limit) { print "the chain budgets exceed the limit"; bad = 1 }
    exit bad
}'
