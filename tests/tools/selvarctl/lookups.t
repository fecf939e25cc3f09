SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

Lookups over the demo router: a value found prints exactly as stored, a
value not found prints nothing and exits 1.

  $ . "$TESTDIR/setup.sh"

  $ selvarctl name 3c:22:fb:10:00:01
  Ada's laptop
  $ selvarctl name 3c:22:fb:10:00:81 --from list
  Ada's laptop
  $ selvarctl model 3c:22:fb:10:00:01
  ThinkPad X1
  $ selvarctl os 3c:22:fb:10:00:01
  Windows 11
  $ selvarctl id a4:50:46:20:00:02 --from list
  d-0002-phone
  $ selvarctl name 30:05:5c:80:00:08
  Office printer
  $ selvarctl name 30:05:5c:80:00:08 --visible
  Office printer\n
  $ selvarctl name 30:05:5c:80:00:08 --from storage
  Office printer
  $ selvarctl model 30:05:5c:80:00:08
  HL-L2350DW
  $ selvarctl os 30:05:5c:80:00:08
  Firmware 1.72
  $ selvarctl id 30:05:5C:80:00:08 --from storage
  d-0008-printer
  $ selvarctl id 30:05:5c:80:00:08
  d-0008-printer
  $ selvarctl name 00:11:32:a0:00:10 --visible
  Unknown\n
  $ selvarctl vendor 9c:8e:cd:70:00:07
  Axis
  $ selvarctl vendor 9c:8e:cd:70:00:07 --from list
  [1]
  $ selvarctl name de:ad:00:c0:00:12
  [1]
  $ selvarctl id de:ad:00:c0:00:12
  [1]
  $ selvarctl id 30:05:5c:80:00:08 --from list
  [1]
  $ selvarctl name 3C:22:FB:10:00:01 --from list
  [1]
  $ selvarctl model a4:50:46:20:00:02 --from storage
  [1]
  $ selvarctl device de:ad:00:c0:00:12
  [1]
  $ selvarctl device 00:d9:d1:40:00:04 | grep did
  \t"did":\t"d-0004-console", (esc)

A device the list holds with an empty "did" and an empty name: the list
answers them, empty, and the storage file is not asked; selvarctl says
what the library said.

  $ cp "$ROUTER"/opt/vorlex/etc/device_list.json list.json
  $ echo '[{"did":"","display_name":"","macs":[{"mac":"30:05:5c:80:00:08"}]}]' > "$ROUTER"/opt/vorlex/etc/device_list.json
  $ selvarctl -qj id 30:05:5c:80:00:08 --from list
  {"command":"id","mac":"30:05:5c:80:00:08","from":"list","found":true,"value":"","exit":0}
  $ selvarctl -qj name 30:05:5c:80:00:08 --from list
  {"command":"name","mac":"30:05:5c:80:00:08","from":"list","found":true,"value":"","exit":0}
  $ selvarctl -qj id 30:05:5c:80:00:08
  {"command":"id","mac":"30:05:5c:80:00:08","from":"both","found":false,"value":null,"exit":1}
  [1]
  $ selvarctl -q id 30:05:5c:80:00:08 --from storage
  d-0008-printer
  $ cp list.json "$ROUTER"/opt/vorlex/etc/device_list.json
