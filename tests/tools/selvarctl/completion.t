SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

Bash completion, driven as bash drives it: the words so far, then the
candidates.

  $ . "$SELVAR_SOURCE/tools/selvarctl/selvarctl.bash"
  $ candidates() { COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=(); _selvarctl; printf '%s\n' "${COMPREPLY[@]}"; }
  $ mkdir -p examples/router other

Directories after --root, in both forms, with a slash and no space so that
a path completes further.

  $ candidates selvarctl --root exa
  examples/
  $ candidates selvarctl --root = exa
  examples/
  $ candidates selvarctl --root=exa
  examples/
  $ candidates selvarctl --root examples/
  examples/router/

Commands, options, and the values of --from and --allowed.

  $ candidates selvarctl ''
  check
  explain
  source-of-truth
  online
  report
  id
  name
  os
  type
  vendor
  model
  device
  --root
  --json
  -j
  --pretty
  -p
  --quiet
  -q
  --help
  -h
  --version
  $ candidates selvarctl na
  name
  $ candidates selvarctl name aa:bb:cc:dd:ee:ff --
  --from
  --visible
  --root
  --json
  --pretty
  --quiet
  --help
  --version
  $ candidates selvarctl name aa:bb:cc:dd:ee:ff --from ''
  list
  storage
  both
  $ candidates selvarctl report aa:bb:cc:dd:ee:ff --allowed ''
  1
  0
  -1
  $ candidates selvarctl report aa:bb:cc:dd:ee:ff --
  --name
  --allowed
  --root
  --json
  --pretty
  --quiet
  --help
  --version
