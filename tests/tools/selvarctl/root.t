SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

--root: a copy of a router's files, seen at the fixed paths in the
namespace's own /opt and /tmp (or, where namespaces are refused, in a
private copy that selvarctl maps them into); the copy is only read, and
nothing is left behind.

  $ . "$TESTDIR/command.sh"

  $ cp -a "$SELVAR_EXAMPLES/router" copy
  $ selvarctl --root copy name 30:05:5c:80:00:08
  Office printer
  $ selvarctl id 00:d9:d1:40:00:04 --root copy
  d-0004-console
  $ selvarctl --root=copy source-of-truth | tail -1
  selvar_source_of_truth_is_orvanta \d+ ret: 1 (re)
  $ selvarctl -q --root copy online 0 1 2>&1 | grep hostname
  \t"hostname":\t"ADAS-LAPTOP", (esc)
  $ selvarctl -j --root "$SELVAR_EXAMPLES/router" explain 30:05:5c:80:00:08 2>/dev/null | field rows.1.storage_value
  "Office printer\n"
  $ ls copy/opt/vorlex/log 2>&1 | sed 's/^ls: //'
  cannot access 'copy/opt/vorlex/log': No such file or directory
  $ ls "${TMPDIR:-/tmp}" | grep -c '^selvarctl-root\.'
  0
  [1]
  $ diff -r --no-dereference "$SELVAR_EXAMPLES/router" copy && echo unchanged
  unchanged

A directory that is not there, an option without its value.

  $ selvarctl --root /tmp/nowhere name 30:05:5c:80:00:08
  selvarctl: --root /tmp/nowhere: cannot open the directory: No such file or directory
  [4]
  $ selvarctl name 30:05:5c:80:00:08 --root
  selvarctl: --root needs a DIR (see 'selvarctl --help')
  [2]

A copy lacking each file, with a command that needs it, then one that
does not.

  $ while read -r file command; do
  >   rm -rf copy && cp -a "$SELVAR_EXAMPLES/router" copy && rm "copy/$file"
  >   selvarctl --root copy $command; echo "[$?]"
  > done <<'CASES'
  > opt/vorlex/etc/device_list.json name 3c:22:fb:10:00:01 --from list
  > opt/vorlex/etc/storage.data id 30:05:5c:80:00:08 --from storage
  > opt/vorlex/bin/vxleases source-of-truth
  > tmp/devices.json online 0 1
  > tmp/ac_mac_list explain 3c:22:fb:10:00:01
  > opt/vorlex/etc/device_list.json device 00:d9:d1:40:00:04
  > CASES
  selvarctl: --root copy: missing: opt/vorlex/etc/device_list.json
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  selvarctl: --root copy: missing: opt/vorlex/etc/storage.data
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  selvarctl: --root copy: missing: opt/vorlex/bin/vxleases
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  selvarctl: --root copy: missing: tmp/devices.json
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  selvarctl: --root copy: missing: tmp/ac_mac_list
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  selvarctl: --root copy: missing: opt/vorlex/etc/device_list.json
  selvarctl: copy these files from the router (see 'selvarctl --help')
  [4]
  $ rm -rf copy && cp -a "$SELVAR_EXAMPLES/router" copy && rm copy/tmp/ac_mac_list
  $ selvarctl --root copy name 30:05:5c:80:00:08
  Office printer

An id that begins a longer one: the longer one's lines answer too.

  $ rm -rf copy && mkdir -p copy/opt/vorlex/etc copy/tmp && : > copy/tmp/ac_mac_list
  $ cat > copy/opt/vorlex/etc/device_list.json <<'LIST'
  > [{"did": "d-1", "macs": [{"mac": "aa:bb:cc:dd:ee:01"}]}, {"did": "d-10", "macs": [{"mac": "aa:bb:cc:dd:ee:10"}]}]
  > LIST
  $ printf '/devices/d-10/display_name=|Other device\n' > copy/opt/vorlex/etc/storage.data
  $ selvarctl -j --root copy explain aa:bb:cc:dd:ee:01 2>/dev/null > shared.json
  $ field rows.1.answer < shared.json; field rows.1.note < shared.json
  "Other device\n"
  "the id \"d-1\" begins \"d-10\" too: that device's lines also match \"/devices/d-1\""

The copy is what the router's readers meet. A link is followed inside DIR,
an absolute one resolved against DIR as the router resolves it on its own
root (the lease link stays a link: its text is what is read); a FIFO
stays one, which the storage readers refuse; a file that can't be read is
a finding of check, not a failure of --root.

  $ rm -rf copy && cp -a "$SELVAR_EXAMPLES/router" copy && ln -sfn vxleases-ov copy/opt/vorlex/bin/vxleases
  $ mkdir copy/data && mv copy/opt/vorlex/etc/storage.data copy/data/
  $ ln -s /data/storage.data copy/opt/vorlex/etc/storage.data
  $ mv copy/opt/vorlex/etc/device_list.json copy/opt/vorlex/list.json
  $ ln -s ../list.json copy/opt/vorlex/etc/device_list.json
  $ selvarctl --root copy check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found
  $ selvarctl --root copy name 30:05:5c:80:00:08 --from storage
  Office printer
  $ rm copy/opt/vorlex/etc/storage.data && mkfifo copy/opt/vorlex/etc/storage.data
  $ selvarctl --root copy check
  copy/opt/vorlex/etc/storage.data: error: the storage file cannot be read: it is not a regular file [storage-unreadable]
    no lookup answers from the storage file
  checked 7 records with 9 MACs and 0 storage file lines: 1 error, 0 warnings, 0 notes
    storage-unreadable     error   1
  [6]
  $ selvarctl --root copy name 30:05:5c:80:00:08 --from storage
  [1]
  $ rm copy/opt/vorlex/etc/storage.data && ln -s storage.data copy/opt/vorlex/etc/storage.data
  $ selvarctl --root copy -q check
  checked 7 records with 9 MACs and 0 storage file lines: 1 error, 0 warnings, 0 notes
    storage-unreadable     error   1
  [6]
  $ selvarctl --root copy --json check | field findings.0.message
  "the storage file cannot be read: (Too many levels of symbolic links|Symbolic link loop)" (re)
