# shellcheck shell=bash
# selvarctl as the suite runs it: under the target's emulator and the test
# wrapper where there are (SELVARCTL_COMMAND, from the environment).
selvarctl() { $SELVARCTL_COMMAND "$@"; }
