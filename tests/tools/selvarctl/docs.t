SPDX-FileCopyrightText: 2026 the selvar authors
SPDX-License-Identifier: MIT

--help, the man page and the completion agree: every command and option of
selvarctl's tables appears in each (the README gives the synopsis and
points to the man page). The man page renders without warnings.

  $ . "$TESTDIR/command.sh"
  $ src=$SELVAR_SOURCE/tools/selvarctl
  $ commands=$(sed -n 's/^    {"\([a-z-]*\)", .*/\1/p' "$src/commands.c"; sed -n 's/^    X(\([a-z]*\), .*/\1/p' "$SELVAR_SOURCE/src/rules/attributes.h")
  $ options=$(grep -o '{"[a-z]*", \(no\|required\|optional\)_argument' "$src/main.c" | sed 's/{"\([a-z]*\)".*/--\1/')
  $ echo $commands
  check explain source-of-truth online report id device name os type vendor model
  $ echo $options
  --root --json --pretty --quiet --help --version --from --visible --name --allowed --color --all --ignore --rules
  $ selvarctl --help > help.txt
  $ for command in $commands; do selvarctl $command --help >> help.txt; done
  $ man --warnings -l "$src/selvarctl.1" 2>warnings.txt > man.txt; cat warnings.txt
  $ for word in $commands $options; do
  >   for where in help.txt man.txt "$src/selvarctl.bash"; do
  >     grep -q -e "$word\b" "$where" || echo "$word is not in $(basename "$where")"
  >   done
  > done

The exit statuses are written once, in selvarctl's help (commands.c); the
man page and the README give the same table.

  $ sed -n '/^exit status:/,$p' help.txt | sed -n 's/^  \([0-9]\)  /\1 /p' | sort -u > statuses.help
  $ sed -n '/^\.SH EXIT STATUS/,/^\.SH FILES/p' "$src/selvarctl.1" |
  >   awk '/^\.TP/ { if (line != "") print line; line = ""; next }
  >        /^\.SH/ { next }
  >        { sub(/^\.B /, ""); gsub(/\\-/, "-"); line = line (line == "" ? "" : " ") $0 }
  >        END { if (line != "") print line }' > statuses.man
  $ sed -n 's/^| \([0-9]\) | \(.*\) |$/\1 \2/p' "$SELVAR_SOURCE/README.md" | tr -d '`' > statuses.readme
  $ wc -l < statuses.help
  7
  $ diff statuses.help statuses.man && diff statuses.help statuses.readme && echo same
  same

check's rules are listed once (tools/selvarctl/rules.h): the man page gives
each with its severity, as 'check --rules' prints them.

  $ selvarctl check --rules | awk '{ print $1, $2 }' > rules.help
  $ sed -n 's/^ *\([a-z-]*\) (\(error\|warning\|note\))$/\1 \2/p' man.txt > rules.man
  $ wc -l < rules.help
  32
  $ diff rules.help rules.man && echo same
  same
