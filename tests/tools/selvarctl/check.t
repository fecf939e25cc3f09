SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

check: one pass over what the library reads, each problem with its
severity, place, rule and consequence; a summary; exit status 6 when an
error or a warning is found. Each rule and the library's answer it
describes are checked one by one in check_rules.py; here, the outputs.

  $ . "$TESTDIR/setup.sh"

A clean router: one line, exit 0, in each form.

  $ selvarctl check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found
  $ selvarctl -q check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found
  $ selvarctl --json check
  {"command":"check","findings":[],"summary":{"records":7,"macs":9,"storage_lines":23,"errors":0,"warnings":0,"notes":0,"complete":true},"exit":0}

The faulty demo router.

  $ cp -R "$SELVAR_EXAMPLES/faulty_router" faulty
  $ selvarctl --root faulty check
  warning: device list record 4 (line 15, column 3, byte 922, did "d-0005-speaker"): the MAC text "FC:65:DE:50:00:05" is not six pairs of small-letter hex digits joined by colons [mac-form]
    the list is searched for the MAC text exactly: a lookup of fc:65:de:50:00:05, as the library and the storage file write it, does not find this record
  warning: device list record 7 (line 23, column 3, byte 1400, did "d-0012-phone-old"): the MAC "a4:50:46:20:00:02" is listed by record 1 too (did "d-0002-phone") [mac-shadowed]
    the first record listing a MAC answers: record 1 answers for a4:50:46:20:00:02, and this record is never read for it
  warning: storage file line 12: the line has 276 characters, more than the attribute readers' pieces of 254 [storage-long-line]
    its "display_name=" value is cut to the first 213 of its 235 characters
  warning: device list record 5 (line 18, column 3, byte 1097, did "d-0006-tablet"): the record has "device_model" but no "device_os_version" [unread-member]
    the model lookup reads "device_os_version", never "device_model": it answers nothing, since the storage file has no "device_model=" for it
  checked 8 records with 10 MACs and 23 storage file lines: 0 errors, 4 warnings, 0 notes
  [6]
  $ selvarctl --root faulty -q check
  checked 8 records with 10 MACs and 23 storage file lines: 0 errors, 4 warnings, 0 notes
  [6]

--json: one document on one line, each finding with its place; --pretty
indents it.

  $ selvarctl --root faulty --json check > faulty.json
  [6]
  $ field findings.1 < faulty.json
  {"severity": "warning", "source": "device list", "where": {"line": 23, "column": 3, "offset": 1400, "record": 7, "did": "d-0012-phone-old"}, "rule": "mac-shadowed", "message": "the MAC \"a4:50:46:20:00:02\" is listed by record 1 too (did \"d-0002-phone\")", "consequence": "the first record listing a MAC answers: record 1 answers for a4:50:46:20:00:02, and this record is never read for it"}
  $ field findings.2.where < faulty.json; field summary < faulty.json; field exit < faulty.json
  {"line": 12}
  {"records": 8, "macs": 10, "storage_lines": 23, "errors": 0, "warnings": 4, "notes": 0, "complete": true}
  6
  $ wc -l < faulty.json
  1
  $ selvarctl --root faulty -jp check | head -4
  {
  \t"command":\t"check", (esc)
  \t"findings":\t[{ (esc)
  \t\t\t"severity":\t"warning", (esc)
  $ selvarctl --root faulty -jq check
  {"command":"check","summary":{"records":8,"macs":10,"storage_lines":23,"errors":0,"warnings":4,"notes":0,"complete":true},"exit":6}
  [6]

A list that does not parse: where cJSON stops, with the text around it.

  $ printf '[\n  {"did": "d-1", "macs": [{"mac": "aa:bb:cc:00:00:01"}]},\n  {"did": "d-2" "macs": []}\n]\n' > "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl check
  error: device list line 3, column 17, byte 76: the list does not parse: cJSON stops here: "  {\x22did\x22: \x22d-2\x22 \x22macs\x22: []}" [list-syntax]
    no lookup finds any device in it: every lookup answers from the storage file
  checked 0 records with 0 MACs and 23 storage file lines: 1 error, 0 warnings, 0 notes
  [6]

A copy without files: each missing file is a finding, not a failure of
--root; notes alone leave the status 0.

  $ mkdir empty
  $ selvarctl --root empty check
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: No such file or directory
  error: device list: the agent's vx_box_get_devices fails (it returns -1, no text) [list-unavailable]
    every lookup answers from the storage file
  error: storage file /opt/vorlex/etc/storage.data: the storage file is missing [storage-unreadable]
    no lookup answers from the storage file
  error: lease link /opt/vorlex/bin/vxleases: the lease link is missing [lease-link]
    the router is not the agent's source of device state: online reports are never sent
  checked 0 records with 0 MACs and 0 storage file lines: 3 errors, 0 warnings, 0 notes
  [6]
  $ fresh_router; echo '{"all": []}' > "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl check
  note: device list: the list is an object, not an array of records [list-root]
    the lookups read the values of its members as the records
  note: device list record 0 (line 1, column 9, byte 8): the record is an array, not an object [record-not-object]
    no lookup reads it
  checked 1 record with 0 MACs and 23 storage file lines: 0 errors, 0 warnings, 2 notes

check takes no argument.

  $ selvarctl check 3c:22:fb:10:00:01
  selvarctl: check takes no argument: 3c:22:fb:10:00:01 (see 'selvarctl --help')
  [2]
