SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

--root where the system refuses namespaces: selvarctl maps the library's
fixed paths into a private copy of DIR through its own file calls, and
removes the copy after. The helper that refuses namespaces runs natively
only (under an emulator it can neither run nor exec the target binary):
elsewhere this transcript is skipped.

  $ "$SELVARCTL_DENY_NAMESPACES" true 2>/dev/null || exit 80
  $ . "$TESTDIR/command.sh"
  $ cp -a "$SELVAR_EXAMPLES/router" copy
  $ refused() { "$SELVARCTL_DENY_NAMESPACES" $SELVARCTL_COMMAND "$@"; }
  $ "$SELVARCTL_DENY_NAMESPACES" unshare --mount --map-root-user true
  unshare: unshare failed: Operation not permitted
  [1]
  $ refused --root copy name 30:05:5c:80:00:08
  Office printer
  $ refused --root copy -q report 00:d9:d1:40:00:04 2>&1 | grep -e device_id -e selvarctl
  \t"device_id":\t"d-0004-console", (esc)
  selvarctl: sent the device-info report to the agent
  $ refused --root copy check
  checked 7 records with 9 MACs and 23 storage file lines: no problems found

The copy is gone, DIR is as it was, and the agent's log was written into
the copy, never into DIR.

  $ ls "${TMPDIR:-/tmp}" | grep -c '^selvarctl-root\.'
  0
  [1]
  $ diff -r --no-dereference "$SELVAR_EXAMPLES/router" copy && echo unchanged
  unchanged
