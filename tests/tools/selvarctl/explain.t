SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

explain: a device of the list, one of the storage file only, one of
neither, one whose name is a placeholder; it sends nothing.

  $ . "$TESTDIR/setup.sh"

  $ selvarctl -j explain 3c:22:fb:10:00:01 2>/dev/null > laptop.json
  $ for member in rows.0.answer rows.1.list_value rows.5.list_member rows.5.storage_key report.traffic_blocked; do
  >   field $member < laptop.json
  > done
  "d-0001-laptop"
  "Ada's laptop"
  "device_os_version"
  "device_model="
  0
  $ selvarctl -j explain 30:05:5c:80:00:08 2>/dev/null > printer.json
  $ for member in rows.0.list_value rows.1.storage_value rows.1.note report.name; do field $member < printer.json; done
  null
  "Office printer\n"
  "from the storage file, which keeps the line end"
  "Office printer\n"
  $ selvarctl -j explain de:ad:00:c0:00:12 2>/dev/null > unknown.json
  [1]
  $ for member in known report.traffic_blocked exit; do field $member < unknown.json; done
  false
  1
  1
  $ selvarctl -j explain 8c:79:f5:30:00:03 2>/dev/null | field report
  {"device_id": "d-0003-tv", "name": "", "traffic_blocked": 0, "note": "the name \"Unknown\" is sent as the empty text"}
  $ selvarctl -j explain 00:11:32:a0:00:10 2>/dev/null | field report.name
  "Unknown\n"
  $ selvarctl -j explain 3C:22:FB:10:00:01 2>/dev/null | field rows.0.note
  "the device list matches MAC text exactly and lists small letters: try 3c:22:fb:10:00:01"

The plain table.

  $ selvarctl explain 30:05:5c:80:00:08 2>/dev/null | grep '^report'
  report  device_id "d-0008-printer", name "Office printer\n", traffic_blocked 0
  $ selvarctl explain 3c:22:fb:10:00:01 2>/dev/null | grep '^name '
  name    device list   display_name          "Ada's laptop"

Nothing is sent.

  $ selvarctl explain 00:d9:d1:40:00:04 >/dev/null 2>&1
