SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

Arguments: options anywhere, -- ends them, every argument checked before
anything is read or sent, one line on standard error for each mistake.

  $ . "$TESTDIR/setup.sh"

  $ selvarctl
  selvarctl: missing COMMAND (see 'selvarctl --help')
  [2]
  $ selvarctl frobnicate
  selvarctl: unknown command: frobnicate (see 'selvarctl --help')
  [2]
  $ selvarctl name
  selvarctl: missing MAC (see 'selvarctl --help')
  [2]
  $ selvarctl name 3c:22:fb:10:00:01 x
  selvarctl: one MAC only; extra argument: x (see 'selvarctl --help')
  [2]
  $ selvarctl name 3c:22:fb:10:00:01 --from cloud
  selvarctl: --from takes list, storage or both, not: cloud (see 'selvarctl --help')
  [2]
  $ selvarctl os 3c:22:fb:10:00:01 --from
  selvarctl: --from needs list, storage or both (see 'selvarctl --help')
  [2]
  $ selvarctl id 3c:22:fb:10:00:01 --fast
  selvarctl: unknown option: --fast (see 'selvarctl --help')
  [2]
  $ selvarctl -x source-of-truth
  selvarctl: unknown option: -x (see 'selvarctl --help')
  [2]
  $ selvarctl report 3c:22:fb:10:00:01 --from list
  selvarctl: --from does not go with report (see 'selvarctl report --help')
  [2]
  $ selvarctl online 1
  selvarctl: online takes DEVICE and 1|0 (see 'selvarctl --help')
  [2]
  $ selvarctl online 1 1 1
  selvarctl: online takes DEVICE and 1|0 (see 'selvarctl --help')
  [2]
  $ selvarctl online first 1
  selvarctl: DEVICE is not a number: first (see 'selvarctl --help')
  [2]
  $ selvarctl online 1 yes
  selvarctl: the state is not a number: yes (see 'selvarctl --help')
  [2]
  $ selvarctl report 3c:22:fb:10:00:01 --allowed 2
  selvarctl: --allowed takes 1, 0 or -1, not: 2 (see 'selvarctl --help')
  [2]
  $ selvarctl report 3c:22:fb:10:00:01 --name
  selvarctl: --name needs a NAME (see 'selvarctl --help')
  [2]
  $ selvarctl report
  selvarctl: missing MAC (see 'selvarctl --help')
  [2]
  $ selvarctl source-of-truth a b
  selvarctl: one PATH only; extra argument: b (see 'selvarctl --help')
  [2]
  $ selvarctl --pretty name 3c:22:fb:10:00:01
  selvarctl: --pretty goes with --json (see 'selvarctl --help')
  [2]

Numbers as written: a negative number is a value, not an option; no blank
or "+" before one. Options that take no value, and abbreviations that
name several options, say so.

  $ selvarctl -q online 5 -1 2>&1 | grep '^selvarctl'
  selvarctl: sent the online report to the agent
  $ selvarctl -q online -1 1 2>&1 | grep '^selvarctl'
  selvarctl: sent the online report to the agent
  selvarctl: warning: the device table gave no MAC for device -1: the report carried an empty MAC
  $ selvarctl report 3c:22:fb:10:00:01 --allowed ' -1'
  selvarctl: --allowed takes 1, 0 or -1, not:  -1 (see 'selvarctl --help')
  [2]
  $ selvarctl report 3c:22:fb:10:00:01 --allowed +1
  selvarctl: --allowed takes 1, 0 or -1, not: +1 (see 'selvarctl --help')
  [2]
  $ selvarctl online ' 1' 1
  selvarctl: DEVICE is not a number:  1 (see 'selvarctl --help')
  [2]
  $ selvarctl --quiet=1 name 3c:22:fb:10:00:01
  selvarctl: --quiet takes no value: --quiet=1 (see 'selvarctl --help')
  [2]
  $ selvarctl --json=x name 3c:22:fb:10:00:01
  selvarctl: --json takes no value: --json=x (see 'selvarctl --help')
  [2]
  $ selvarctl --v name 3c:22:fb:10:00:01
  selvarctl: --v is ambiguous: --version, --visible (see 'selvarctl --help')
  [2]

A MAC is six pairs of hex digits joined by colons, whatever the command;
nothing is read or sent for anything else.

  $ selvarctl report zz
  selvarctl: not a MAC: 'zz'
  [2]
  $ selvarctl report 3c-22-fb-10-00-01
  selvarctl: not a MAC: '3c-22-fb-10-00-01'
  [2]
  $ selvarctl name zz
  selvarctl: not a MAC: 'zz'
  [2]
  $ selvarctl id 3c:22:fb:10:00:01:02
  selvarctl: not a MAC: '3c:22:fb:10:00:01:02'
  [2]
  $ selvarctl explain 3c:22:fb:10:00
  selvarctl: not a MAC: '3c:22:fb:10:00'
  [2]
  $ selvarctl id 3c-22-fb-10-00-01 --from storage
  selvarctl: not a MAC: '3c-22-fb-10-00-01'
  [2]
  $ selvarctl device 3c:22:fb:10:0g:01
  selvarctl: not a MAC: '3c:22:fb:10:0g:01'
  [2]
  $ selvarctl name ' 3c:22:fb:10:00:01'
  selvarctl: not a MAC: ' 3c:22:fb:10:00:01'
  [2]

Options before or after the command, in both long forms, bundled, and --
to end them.

  $ selvarctl --root="$SELVAR_EXAMPLES/router" name 30:05:5c:80:00:08
  Office printer
  $ selvarctl -qj name 3c:22:fb:10:00:01
  {"command":"name","mac":"3c:22:fb:10:00:01","from":"both","found":true,"value":"Ada's laptop","exit":0}
  $ selvarctl name -jq 3c:22:fb:10:00:01 --from=list
  {"command":"name","mac":"3c:22:fb:10:00:01","from":"list","found":true,"value":"Ada's laptop","exit":0}
  $ selvarctl -- name --visible
  selvarctl: not a MAC: '--visible'
  [2]

Help and version.

  $ selvarctl --version | sed "s/ $(sed -n 's/^project(selvar VERSION \([0-9.]*\) .*/\1/p' "$SELVAR_SOURCE/CMakeLists.txt")\$/ (the tree's version)/"
  selvarctl (the tree's version)
  $ selvarctl --help | head -1
  usage: selvarctl [--root DIR] [--json|-j [--pretty|-p]] [-q] COMMAND [ARGUMENTS]
  $ for command in check explain source-of-truth online report id name os type vendor model device; do
  >   selvarctl "$command" --help | head -1
  > done
  usage: selvarctl check [--color[=WHEN]] [--all] [--ignore RULE] [--rules]
  usage: selvarctl explain MAC
  usage: selvarctl source-of-truth [PATH]
  usage: selvarctl online DEVICE 1|0
  usage: selvarctl report MAC [--name NAME] [--allowed 1|0|-1]
  usage: selvarctl id MAC [--from list|storage|both] [--visible]
  usage: selvarctl name MAC [--from list|storage|both] [--visible]
  usage: selvarctl os MAC [--from list|storage|both] [--visible]
  usage: selvarctl type MAC [--from list|storage|both] [--visible]
  usage: selvarctl vendor MAC [--from list|storage|both] [--visible]
  usage: selvarctl model MAC [--from list|storage|both] [--visible]
  usage: selvarctl device MAC
  $ selvarctl help id | head -1
  usage: selvarctl id MAC [--from list|storage|both] [--visible]
  $ selvarctl help nosuch
  selvarctl: unknown command: nosuch (see 'selvarctl --help')
  [2]
  $ selvarctl help | tail -7
    0  found, or the report sent
    1  not found
    2  wrong arguments (nothing read or sent)
    3  the report could not be built (nothing sent)
    4  --root could not be set up, or check could not finish (out of memory)
    5  no report due: the router is not the agent's source of device state
    6  check found an error or a warning
