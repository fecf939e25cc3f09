#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Every shell script of the source tree, the sourced ones and the bash
# completion included, through shellcheck: no error and no warning.
#   tests/scripts/shellcheck.sh SOURCE
set -u
cd "$1" || exit 1
command -v shellcheck >/dev/null || { echo "shellcheck is missing: apt-get install shellcheck"; exit 1; }
scripts=()
while IFS= read -r -d '' file; do
    case "$file" in
        *.sh | *.bash) scripts+=("$file") ;;
        *) head -c 64 "$file" | grep -qE '^#!(/usr)?/bin/(env )?(ba)?sh' && scripts+=("$file") ;;
    esac
done < <(find . -path ./build -prune -o -path ./.git -prune -o -type f -print0)
echo "${#scripts[@]} shell scripts"
shellcheck --severity=warning "${scripts[@]}"
