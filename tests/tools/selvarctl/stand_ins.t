The file-backed stand-ins' answers to missing and malformed files.

  $ . "$TESTDIR/setup.sh"

  $ rm /opt/vorlex/etc/device_list.json
  $ selvarctl name 3c:22:fb:10:00:01 --from list
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: No such file or directory
  [1]
  $ selvarctl name 30:05:5c:80:00:08 2>/dev/null
  Office printer
  $ selvarctl name 30:05:5c:80:00:08 2>&1 >/dev/null | sort -u
  agent stand-in: cannot read /opt/vorlex/etc/device_list.json: No such file or directory

The agent hands a list that does not parse out as it is; the library
finds nothing in it.

  $ fresh_router; printf '[{"did": ' >/opt/vorlex/etc/device_list.json
  $ selvarctl id 3c:22:fb:10:00:01 --from list
  [1]

  $ fresh_router; rm /tmp/devices.json
  $ selvarctl -q online 0 1 2>&1 | grep -e '"mac"' -e 'device-table' | sort -u
  \t"mac":\t"", (esc)
  device-table stand-in: cannot read /tmp/devices.json: No such file or directory

  $ fresh_router; echo '{"name": "x"}' >/tmp/devices.json
  $ selvarctl -q online 0 1 2>&1 | grep -e '"ip"' -e 'device-table' | sort -u
  \t"ip":\t"", (esc)
  device-table stand-in: /tmp/devices.json is not a JSON array of devices; no device is known

  $ fresh_router
  $ selvarctl -q online 40 1 2>&1 | grep device-table | sort -u
  device-table stand-in: device 40 is not in the table

  $ fresh_router; rm /tmp/ac_mac_list
  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep -e traffic_blocked -e access-control
  access-control stand-in: cannot read /tmp/ac_mac_list: No such file or directory
  \t"traffic_blocked":\t0 (esc)

  $ fresh_router; printf 'garbage\n00:d9:d1:40:00:04 blocked\n' >/tmp/ac_mac_list
  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep -e traffic_blocked -e access-control
  access-control stand-in: /tmp/ac_mac_list line 1 is not "MAC allowed|blocked"; skipped
  \t"traffic_blocked":\t1 (esc)

  $ fresh_router; rm -r /opt/vorlex/log
  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep 'cannot append'
  agent stand-in: cannot append to /opt/vorlex/log/received.log: No such file or directory
