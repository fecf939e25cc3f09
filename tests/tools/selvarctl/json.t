SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

--json: one document on one line on standard output, the library's lines
on standard error, values exactly those of the plain output; --pretty
indents it.

  $ . "$TESTDIR/setup.sh"

  $ selvarctl --json name 30:05:5c:80:00:08 2>/dev/null
  {"command":"name","mac":"30:05:5c:80:00:08","from":"both","found":true,"value":"Office printer\n","exit":0}
  $ selvarctl --json name de:ad:00:c0:00:12 2>/dev/null
  {"command":"name","mac":"de:ad:00:c0:00:12","from":"both","found":false,"value":null,"exit":1}
  [1]
  $ selvarctl --json --pretty name de:ad:00:c0:00:12 2>/dev/null
  {
  \t"command":\t"name", (esc)
  \t"mac":\t"de:ad:00:c0:00:12", (esc)
  \t"from":\t"both", (esc)
  \t"found":\tfalse, (esc)
  \t"value":\tnull, (esc)
  \t"exit":\t1 (esc)
  }
  [1]
  $ selvarctl -j device 00:d9:d1:40:00:04 2>/dev/null | python3 -c 'import json,sys; print(json.load(sys.stdin)["record"]["did"])'
  d-0004-console
  $ selvarctl -j device de:ad:00:c0:00:12 2>/dev/null
  {"command":"device","mac":"de:ad:00:c0:00:12","found":false,"record":null,"exit":1}
  [1]
  $ selvarctl -j source-of-truth 2>/dev/null
  {"command":"source-of-truth","path":"/opt/vorlex/bin/vxleases","answer":1,"exit":0}
  $ selvarctl -j online 0 1 2>/dev/null
  {"command":"online","device":0,"online":1,"result":0,"sent":true,"due":true,"exit":0}
  $ selvarctl -j report 00:d9:d1:40:00:04 2>/dev/null
  {"command":"report","mac":"00:d9:d1:40:00:04","name":null,"allowed":-1,"result":0,"sent":true,"exit":0}
  $ selvarctl -j report 3c:22:fb:10:00:01 --name Den 2>/dev/null
  {"command":"report","mac":"3c:22:fb:10:00:01","name":"Den","allowed":-1,"result":0,"sent":true,"exit":0}

The library's lines go to standard error.

  $ selvarctl --json report 00:d9:d1:40:00:04 2>&1 >/dev/null | grep -e '^calling vx_box_set_device_info' -e '"traffic_blocked"' | sort -u
  \t"traffic_blocked":\t1 (esc)
  calling vx_box_set_device_info: online status json: {

One value each: the document's value is the plain output's.

  $ for args in "name 3c:22:fb:10:00:01" "name 30:05:5c:80:00:08" "model 30:05:5c:80:00:08 --from storage" \
  >             "os 3c:22:fb:10:00:01 --from list" "id 64:16:66:90:00:09" "id 30:05:5C:80:00:08 --from storage" \
  >             "vendor 9c:8e:cd:70:00:07" "type de:ad:00:c0:00:12"; do
  >   plain=$(selvarctl $args 2>/dev/null; printf x)
  >   value=$(selvarctl -j $args 2>/dev/null | python3 -c 'import json,sys; v=json.load(sys.stdin)["value"]
  > sys.stdout.write("" if v is None else v if v.endswith("\n") else v + "\n")'; printf x)
  >   [ "$plain" = "$value" ] && echo "same: $args" || echo "differs: $args"
  > done
  same: name 3c:22:fb:10:00:01
  same: name 30:05:5c:80:00:08
  same: model 30:05:5c:80:00:08 --from storage
  same: os 3c:22:fb:10:00:01 --from list
  same: id 64:16:66:90:00:09
  same: id 30:05:5C:80:00:08 --from storage
  same: vendor 9c:8e:cd:70:00:07
  same: type de:ad:00:c0:00:12
