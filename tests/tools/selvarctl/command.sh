# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# selvarctl as the suite runs it: under the target's emulator and the test
# wrapper where there are (SELVARCTL_COMMAND, from the environment).
selvarctl() { $SELVARCTL_COMMAND "$@"; }
# A member of the JSON document on standard input, as JSON: field rows.0.answer
field() {
    python3 -c 'import json,sys; v=json.load(sys.stdin)
for k in sys.argv[1].split("."): v=v[int(k)] if isinstance(v,list) else v[k]
print(json.dumps(v))' "$1"
}
