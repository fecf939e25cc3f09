SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

check: one pass over what the library reads, each problem on a line as
compilers print them (FILE:LINE:COLUMN: severity: message [rule]) and its
consequence; a summary by rule; exit status 6 when an error or a warning
is found. Each rule and the library's answer it
describes are checked one by one in check_rules.py; here, the outputs.

  $ . "$TESTDIR/setup.sh"

A clean router: one line, exit 0, in each form.

  $ selvarctl check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found
  $ selvarctl -q check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found
  $ selvarctl --json check
  {"command":"check","findings":[],"summary":{"records":7,"macs":9,"storage_lines":23,"errors":0,"warnings":0,"notes":0,"rules":{},"ignored":0,"complete":true},"exit":0}

The faulty demo router.

  $ cp -R "$SELVAR_EXAMPLES/faulty_router" faulty
  $ selvarctl --root faulty check
  faulty/opt/vorlex/etc/storage.data:12:1: warning: the line has 276 characters, more than the attribute readers' pieces of 254 [storage-long-line]
    its "display_name=" value is cut to the first 213 of its 235 characters
  faulty/opt/vorlex/etc/device_list.json:15:3: warning: record 4 (did "d-0005-speaker"): the MAC text "FC:65:DE:50:00:05" is not six pairs of small-letter hex digits joined by colons [mac-form]
    the list is searched for the MAC text exactly: a lookup of fc:65:de:50:00:05, as the library and the storage file write it, does not find this record
  faulty/opt/vorlex/etc/device_list.json:18:3: warning: device f0:18:98:60:00:06: record 5 (did "d-0006-tablet"): the record has "device_model" but no "device_os_version" [unread-member]
    the model lookup reads "device_os_version", never "device_model": it answers nothing, since the storage file has no "device_model=" for it
  faulty/opt/vorlex/etc/device_list.json:23:3: warning: device a4:50:46:20:00:02: record 7 (did "d-0012-phone-old"): the MAC "a4:50:46:20:00:02" is listed by record 1 too (did "d-0002-phone") [mac-shadowed]
    the first record listing a MAC answers: record 1 answers for a4:50:46:20:00:02, and this record is never read for it
  checked 8 records with 10 MACs and 23 storage file lines: 0 errors, 4 warnings, 0 notes
    mac-form               warning 1
    mac-shadowed           warning 1
    unread-member          warning 1
    storage-long-line      warning 1
  [6]
  $ selvarctl --root faulty -q check
  checked 8 records with 10 MACs and 23 storage file lines: 0 errors, 4 warnings, 0 notes
    mac-form               warning 1
    mac-shadowed           warning 1
    unread-member          warning 1
    storage-long-line      warning 1
  [6]

--json: one document on one line, each finding with its place; --pretty
indents it.

  $ selvarctl --root faulty --json check > faulty.json
  [6]
  $ field findings.1 < faulty.json
  {"severity": "warning", "source": "device list", "where": {"line": 15, "column": 3, "offset": 922, "record": 4, "did": "d-0005-speaker"}, "rule": "mac-form", "message": "the MAC text \"FC:65:DE:50:00:05\" is not six pairs of small-letter hex digits joined by colons", "consequence": "the list is searched for the MAC text exactly: a lookup of fc:65:de:50:00:05, as the library and the storage file write it, does not find this record"}
  $ field findings.2.where < faulty.json; field summary < faulty.json; field exit < faulty.json
  {"line": 18, "column": 3, "offset": 1097, "record": 5, "did": "d-0006-tablet", "mac": "f0:18:98:60:00:06"}
  {"records": 8, "macs": 10, "storage_lines": 23, "errors": 0, "warnings": 4, "notes": 0, "rules": {"mac-form": 1, "mac-shadowed": 1, "unread-member": 1, "storage-long-line": 1}, "ignored": 0, "complete": true}
  6
  $ wc -l < faulty.json
  1
  $ selvarctl --root faulty -jp check | head -4
  {
  \t"command":\t"check", (esc)
  \t"findings":\t[{ (esc)
  \t\t\t"severity":\t"warning", (esc)
  $ selvarctl --root faulty -jq check
  {"command":"check","summary":{"records":8,"macs":10,"storage_lines":23,"errors":0,"warnings":4,"notes":0,"rules":{"mac-form":1,"mac-shadowed":1,"unread-member":1,"storage-long-line":1},"ignored":0,"complete":true},"exit":6}
  [6]

A list that does not parse: where cJSON stops, with the text around it.

  $ printf '[\n  {"did": "d-1", "macs": [{"mac": "aa:bb:cc:00:00:01"}]},\n  {"did": "d-2" "macs": []}\n]\n' > "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl check
  router/opt/vorlex/etc/device_list.json:3:17: error: the list does not parse: cJSON stops here: "  {\x22did\x22: \x22d-2\x22 \x22macs\x22: []}" [list-syntax]
    no lookup finds any device in it: every lookup answers from the storage file
  checked 0 records with 0 MACs and 23 storage file lines: 1 error, 0 warnings, 0 notes
    list-syntax            error   1
  [6]

A copy without files: each missing file is a finding, not a failure of
--root. A list whose records none lists a MAC (here an export's shape, the
records under a member) is an error: every lookup falls to the storage
file.

  $ mkdir empty
  $ selvarctl --root empty check
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: No such file or directory
  empty/opt/vorlex/etc/storage.data: error: the storage file is missing [storage-unreadable]
    no lookup answers from the storage file
  empty/opt/vorlex/etc/device_list.json: error: the agent's vx_box_get_devices fails (it returns -1, no text) [list-unavailable]
    every lookup answers from the storage file
  empty/opt/vorlex/bin/vxleases: error: the lease link is missing [lease-link]
    the router is not the agent's source of device state: online reports are never sent
  checked 0 records with 0 MACs and 0 storage file lines: 3 errors, 0 warnings, 0 notes
    list-unavailable       error   1
    storage-unreadable     error   1
    lease-link             error   1
  [6]
  $ fresh_router; echo '{"all": []}' > "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl check
  router/opt/vorlex/etc/device_list.json:1:9: note: record 0: the record is an array, not an object [record-not-object]
    no lookup reads it
  router/opt/vorlex/etc/device_list.json: note: the list is an object, not an array of records [list-object-root]
    the lookups read the values of its members as the records
  router/opt/vorlex/etc/device_list.json: error: none of the list's 1 record lists a MAC (the root is an object: its members are taken as the records) [list-no-devices]
    no lookup finds any device in it: every lookup answers from the storage file
  checked 1 record with 0 MACs and 23 storage file lines: 1 error, 0 warnings, 2 notes
    list-no-devices        error   1
    list-object-root       note    1
    record-not-object      note    1
  [6]

check takes no argument.

  $ selvarctl check 3c:22:fb:10:00:01
  selvarctl: check takes no argument: 3c:22:fb:10:00:01 (see 'selvarctl --help')
  [2]

A rule that fires often is shown three times and counted; --all shows
every one, --ignore leaves a rule out, --rules lists them.

  $ fresh_router
  $ python3 -c 'import json; print(json.dumps([{"did": "x-%d" % i, "macs": [{"mac": "AA:BB:CC:00:00:%02X" % i}]} for i in range(5)]))' > router/opt/vorlex/etc/device_list.json
  $ selvarctl check | grep -c 'mac-form\]'
  3
  $ selvarctl check | tail -2
  checked 5 records with 5 MACs and 23 storage file lines: 0 errors, 5 warnings, 0 notes
    mac-form               warning 5 (3 shown; --all shows every one)
  $ selvarctl check --all | grep -c 'mac-form\]'
  5
  $ selvarctl check --ignore mac-form --ignore no-id
  checked 5 records with 5 MACs and 23 storage file lines: no problems found (5 ignored)
  $ selvarctl check --ignore no-such-rule
  selvarctl: --ignore: no such rule (see 'selvarctl check --rules'): no-such-rule (see 'selvarctl --help')
  [2]
  $ selvarctl check --rules | head -2
  list-unavailable      error    the agent's vx_box_get_devices fails
  list-syntax           error    the device list does not parse: where cJSON stops, and why

Colour only on a terminal or when asked, NO_COLOR honoured.

  $ selvarctl check --ignore no-id --color=always | head -1
  \x1b[1mrouter/opt/vorlex/etc/device_list.json:1:2\x1b[0m: \x1b[1;35mwarning:\x1b[0m record 0 (did "x-0"): the MAC text "AA:BB:CC:00:00:00" is not six pairs of small-letter hex digits joined by colons [mac-form] (esc)
  $ NO_COLOR=1 selvarctl check --ignore no-id --color=auto | head -1
  router/opt/vorlex/etc/device_list.json:1:2: warning: record 0 (did "x-0"): the MAC text "AA:BB:CC:00:00:00" is not six pairs of small-letter hex digits joined by colons [mac-form]

Short of memory, check says so, never a fault of the text: exit 4, the
findings so far, "complete" false. Here cJSON is refused memory while a
record is parsed, then at once, where the pass hands cJSON a number of
its own.

  $ fresh_router
  $ short_of_memory 150 selvarctl --root faulty check
  faulty/opt/vorlex/etc/storage.data:12:1: warning: the line has 276 characters, more than the attribute readers' pieces of 254 [storage-long-line]
    its "display_name=" value is cut to the first 213 of its 235 characters
  faulty/opt/vorlex/etc/device_list.json:15:3: warning: record 4 (did "d-0005-speaker"): the MAC text "FC:65:DE:50:00:05" is not six pairs of small-letter hex digits joined by colons [mac-form]
    the list is searched for the MAC text exactly: a lookup of fc:65:de:50:00:05, as the library and the storage file write it, does not find this record
  checked 5 records with 7 MACs and 23 storage file lines: 0 errors, 2 warnings, 0 notes; out of memory: the check could not finish
    mac-form               warning 1
    storage-long-line      warning 1
  selvarctl: check: out of memory: the check could not finish
  [4]
  $ echo '[{"did": "d-1", "rank": 1e400, "macs": [{"mac": "aa:bb:cc:00:00:01"}]}]' > router/opt/vorlex/etc/device_list.json
  $ short_of_memory 0 selvarctl --json check 2>/dev/null | field summary
  {"records": 0, "macs": 0, "storage_lines": 23, "errors": 0, "warnings": 0, "notes": 0, "rules": {}, "ignored": 0, "complete": false}
  $ selvarctl check
  checked 1 record with 1 MAC and 23 storage file lines: no problems found
