SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

The demo's tour (scripts/demo.sh runs it): every step through --root,
each with the exit status it should have, the faulty copies found faulty,
and the reports received by the agent.

  $ . "$TESTDIR/command.sh"
  $ printf '#!/bin/sh\nexec %s "$@"\n' "$SELVARCTL_COMMAND" > as_built && chmod +x as_built
  $ bash "$SELVAR_EXAMPLES/tour.sh" "$PWD/as_built" > tour.txt; echo "[$?]"
  [0]
  $ grep -e '^\$ ' -e '^(exit' tour.txt | paste - - | sed 's/^\$ //; s/\t/  /'
  selvarctl --root examples/router check  (exit 0)
  selvarctl --root examples/faulty_router check  (exit 6)
  cp -R examples/faulty_router broken_router  (exit 0)
  head -c 700 examples/faulty_router/opt/vorlex/etc/device_list.json > broken_router/opt/vorlex/etc/device_list.json  (exit 0)
  selvarctl --root broken_router check  (exit 6)
  selvarctl --root examples/router source-of-truth  (exit 0)
  selvarctl --root examples/router online 0 1  (exit 0)
  selvarctl --root examples/router online 3 0  (exit 0)
  selvarctl --root examples/router name 3c:22:fb:10:00:01  (exit 0)
  selvarctl --root examples/router model a4:50:46:20:00:02  (exit 0)
  selvarctl --root examples/router device 00:d9:d1:40:00:04  (exit 0)
  selvarctl --root examples/router name 30:05:5c:80:00:08 --visible  (exit 0)
  selvarctl --root examples/router id 64:16:66:90:00:09  (exit 0)
  selvarctl --root examples/router vendor 9c:8e:cd:70:00:07 --visible  (exit 0)
  selvarctl --root examples/router explain 30:05:5c:80:00:08  (exit 0)
  selvarctl --root examples/router --json --pretty explain 00:11:32:a0:00:10  (exit 0)
  selvarctl --root examples/router name de:ad:00:c0:00:12  (exit 1)
  selvarctl --root examples/router -q report 00:d9:d1:40:00:04  (exit 0)
  selvarctl --root examples/router -q report 8c:79:f5:30:00:03 --allowed 1  (exit 0)
  selvarctl --root examples/router -q report 00:11:32:a0:00:10 --allowed 1  (exit 0)
  $ grep -c 'received:' tour.txt; grep -c '\[list-syntax\]$' tour.txt
  5
  1
