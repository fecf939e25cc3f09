--root where the system refuses namespaces. The helper that refuses them
runs natively only (under an emulator it can neither run nor exec the
target binary): elsewhere this transcript is skipped.

  $ "$SELVARCTL_DENY_NAMESPACES" true 2>/dev/null || exit 80
  $ . "$TESTDIR/setup.sh"
  $ cp -a "$SELVAR_EXAMPLES/router" copy
  $ "$SELVARCTL_DENY_NAMESPACES" $SELVARCTL_COMMAND --root copy name 30:05:5c:80:00:08
  selvarctl: --root copy: this system refuses the private mount namespace --root needs: Operation not permitted
  [4]
