SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

The reports and the check, with the library's own lines on standard
output, and what selvarctl says of each report on standard error.

  $ . "$TESTDIR/setup.sh"

  $ selvarctl source-of-truth
  path---> '/opt/vorlex/bin/vxleases' 
  ---> '/opt/vorlex/bin/vxleases' points to 'vxleases-ov'
  stat(linkname, &buf): -1
  strcmp(linkname, "vxleases-ov"): 0
  selvar_source_of_truth_is_orvanta \d+ ret: 1 (re)
  $ selvarctl source-of-truth /nowhere
  path---> '/nowhere' 
  selvar_source_of_truth_is_orvanta \d+ ret: 0 (re)
  [1]

online: sent, with the document the agent received.

  $ selvarctl -q online 0 1
  agent stand-in: vx_box_set_device_online_status received:
  {
  \t"mac":\t"3c:22:fb:10:00:01", (esc)
  \t"interface":\t"br0", (esc)
  \t"ip":\t"192.168.1.10", (esc)
  \t"hostname":\t"ADAS-LAPTOP", (esc)
  \t"is_online":\ttrue (esc)
  }
  selvarctl: sent the online report to the agent

A device the table does not have: sent, with an empty MAC, and said so.

  $ selvarctl -q online 99 1 2>&1 | grep selvarctl
  selvarctl: sent the online report to the agent
  selvarctl: warning: the device table gave no MAC for device 99: the report carried an empty MAC

Not the source of truth: no report due, a status of its own.

  $ ln -sfn vxleases-vx "$ROUTER"/opt/vorlex/bin/vxleases
  $ selvarctl -q online 0 1
  selvarctl: no report due: /opt/vorlex/bin/vxleases does not point to "vxleases-ov"
  [5]
  $ selvarctl -qj online 0 1 2>/dev/null
  {"command":"online","device":0,"online":1,"result":0,"sent":false,"due":false,"exit":5}
  [5]
  $ fresh_router

report: the traffic state as the access control or --allowed says.

  $ selvarctl -q report 00:d9:d1:40:00:04 2>&1 | grep -e traffic_blocked -e selvarctl
  \t"traffic_blocked":\t1 (esc)
  selvarctl: sent the device-info report to the agent
  $ selvarctl -q report 3c:22:fb:10:00:01 2>&1 | grep traffic_blocked
  \t"traffic_blocked":\t0 (esc)
  $ selvarctl -q report 3c:22:fb:10:00:01 --name Den --allowed 0 2>&1 | grep -e '"name"' -e traffic_blocked
  \t"name":\t"Den", (esc)
  \t"traffic_blocked":\t1 (esc)
  $ selvarctl report 3c:22:fb:10:00:01 --allowed 1 2>/dev/null | grep -c '^calling vx_box_set_device_info'
  1

cJSON can make no object: the report is not built, nothing is sent.

  $ without_json_objects selvarctl -q report 3c:22:fb:10:00:01 --allowed 1
  selvarctl: the device-info report could not be built; nothing was sent
  [3]

-q: the library's lines go nowhere; without it they stay on standard output.

  $ selvarctl -q source-of-truth
  $ selvarctl report 3c:22:fb:10:00:01 -q 2>&1 | head -1
  agent stand-in: vx_box_set_device_info received:
