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

Nothing is sent: the report's document is the library's own, held before
it reaches the agent (whose stand-in says on standard error what it
receives).

  $ selvarctl explain 00:d9:d1:40:00:04 2>&1 >/dev/null | grep -c 'received'
  0
  [1]
  $ selvarctl report 00:d9:d1:40:00:04 2>&1 >/dev/null | grep -c 'received'
  1

What the answers leave out is said: values whole, however long; the
report's cuts; an empty "did", which leaves the storage readers no id; a
list that does not parse; an id that begins another device's, listed or
not.

  $ python3 -c 'import json; print(json.dumps([{"did": "d-x", "display_name": "N" * 300, "device_manufacturer": "V" * 600, "macs": [{"mac": "aa:bb:cc:00:00:01"}]}]))' > router/opt/vorlex/etc/device_list.json
  $ selvarctl -j explain aa:bb:cc:00:00:01 2>/dev/null > long.json
  $ field rows.4.answer < long.json | wc -c
  603
  $ selvarctl vendor aa:bb:cc:00:00:01 | wc -c
  601
  $ field report.note < long.json
  "the report sends the name's first 255 of its 300 characters"
  $ echo '[{"did": "", "macs": [{"mac": "30:05:5c:80:00:08"}]}]' > router/opt/vorlex/etc/device_list.json
  $ selvarctl -j explain 30:05:5c:80:00:08 2>/dev/null | field rows.1.note
  "the storage readers had no id to read the storage file with: the list's \"did\" is the empty text"
  $ printf '[{"did": "d-1",\n  "macs": [}]\n' > router/opt/vorlex/etc/device_list.json
  $ selvarctl -j explain 30:05:5c:80:00:08 2>/dev/null | field rows.0.note
  "the device list does not parse (line 2, column 12: cJSON stops here): every lookup answers from the storage file"
  $ fresh_router
  $ printf '/devices/d-0008-printer-2/display_name=|Other printer\n' > other.data
  $ cat other.data router/opt/vorlex/etc/storage.data > both.data && mv both.data router/opt/vorlex/etc/storage.data
  $ echo '[]' > router/opt/vorlex/etc/device_list.json
  $ selvarctl -j explain 30:05:5c:80:00:08 2>/dev/null > prefix.json
  $ field rows.1.answer < prefix.json; field rows.1.note < prefix.json
  "Other printer\n"
  "the id \"d-0008-printer\" begins \"d-0008-printer-2\" too: that device's lines also match \"/devices/d-0008-printer\""
  $ fresh_router
  $ sed -i 's|^/devices/d-0008-printer/macs/|/devices/d-0008-printer/MACS/|' router/opt/vorlex/etc/storage.data
  $ selvarctl -j explain 30:05:5c:80:00:08 2>/dev/null > passed_over.json
  [1]
  $ field rows.0.note < passed_over.json
  "line 5 of the storage file holds 30:05:5c:80:00:08, but the id scan passes over it: the line has \"MACS\", not \"macs\""
