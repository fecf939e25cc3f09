#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# With a cJSON built with ThreadSanitizer, as an integrator's whole-tree
# sanitizer build has it: sixteen threads of lookups race on cJSON's
# global error position, and the installed suppression file silences
# exactly that report.
#
#   tsan_cjson_race.sh SUPPRESSIONS COMMAND...
set -u
suppressions=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0

TSAN_OPTIONS="halt_on_error=0 exitcode=66" "$@" >"$log" 2>&1
result=$?
if [ "$result" -ne 0 ] && grep -q 'WARNING: ThreadSanitizer: data race' "$log" && grep -q 'cJSON_Parse' "$log"; then
    echo "ok: without the suppressions, the race in cJSON's parse is reported (exit $result)"
else
    echo "FAIL: no race in cJSON's parse reported without the suppressions (exit $result; is cJSON instrumented?)"
    tail -40 "$log"
    status=1
fi

TSAN_OPTIONS="suppressions=$suppressions halt_on_error=0 exitcode=66" "$@" >"$log" 2>&1
result=$?
if [ "$result" -eq 0 ] && ! grep -q 'ThreadSanitizer' "$log"; then
    echo "ok: with $suppressions, no report"
else
    echo "FAIL: with the suppressions, exit $result"
    grep -A30 'ThreadSanitizer' "$log" | head -60
    status=1
fi
exit $status
