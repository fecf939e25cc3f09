SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

The file-backed stand-ins' answers to unreadable (a folder in their place)
and malformed files.

  $ . "$TESTDIR/setup.sh"

  $ rm "$ROUTER"/opt/vorlex/etc/device_list.json; mkdir "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl name 3c:22:fb:10:00:01 --from list
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: Is a directory
  [1]
  $ selvarctl name 30:05:5c:80:00:08 2>/dev/null
  Office printer
  $ selvarctl name 30:05:5c:80:00:08 2>&1 >/dev/null | sort -u
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: Is a directory

The agent hands a list that does not parse out as it is; the library
finds nothing in it.

  $ fresh_router; printf '[{"did": ' >"$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl id 3c:22:fb:10:00:01 --from list
  [1]

  $ fresh_router; rm "$ROUTER"/tmp/devices.json; mkdir "$ROUTER"/tmp/devices.json
  $ selvarctl -q online 0 1 2>&1 | grep -e '"mac"' -e 'device-table' | sort -u
  \t"mac":\t"", (esc)
  device-table stand-in: cannot read /tmp/devices.json: Is a directory

  $ fresh_router; echo '{"name": "x"}' >"$ROUTER"/tmp/devices.json
  $ selvarctl -q online 0 1 2>&1 | grep -e '"ip"' -e 'device-table' | sort -u
  \t"ip":\t"", (esc)
  device-table stand-in: /tmp/devices.json is not a JSON array of devices; no device is known

  $ fresh_router
  $ selvarctl -q online 40 1 2>&1 | grep device-table | sort -u
  device-table stand-in: device 40 is not in the table

  $ fresh_router; rm "$ROUTER"/tmp/ac_mac_list; mkdir "$ROUTER"/tmp/ac_mac_list
  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep -e traffic_blocked -e access-control
  access-control stand-in: cannot read /tmp/ac_mac_list: Is a directory
  \t"traffic_blocked":\t0 (esc)

  $ fresh_router; printf 'garbage\n00:d9:d1:40:00:04 blocked\n' >"$ROUTER"/tmp/ac_mac_list
  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep -e traffic_blocked -e access-control
  access-control stand-in: /tmp/ac_mac_list line 1 is not "MAC allowed|blocked"; skipped
  \t"traffic_blocked":\t1 (esc)
