#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Every #include of the library's sources against the folders' order in
# docs/design.md ("What may include what"): a folder includes its own
# headers, include/, the system's, and the folders its row lists.
#   include_order.sh SOURCE
set -u
cd "$1" || exit 1
declare -A allowed
while IFS= read -r row; do
    folder=$(sed -n 's/^| `\(src\/[a-z/]*\)\/` |.*/\1/p' <<<"$row")
    [ -n "$folder" ] || continue
    allowed[$folder]=$(awk -F'|' '{print $3}' <<<"$row" | grep -o 'src/[a-z/]*[a-z]' | xargs)
done < <(sed -n '/^## What may include what/,/^## /p' docs/design.md)
[ "${#allowed[@]}" -gt 0 ] || { echo "FAIL: no folder table in docs/design.md"; exit 1; }
failures=0 checked=0
while IFS= read -r file; do
    folder=$(dirname "$file")
    [ -n "${allowed[$folder]+set}" ] || { echo "FAIL: $folder is not in docs/design.md's table"; failures=$((failures + 1)); continue; }
    while IFS=: read -r line name; do
        checked=$((checked + 1))
        case $name in selvar.h | selvar/*) continue ;; esac
        [ -e "$folder/$name" ] && continue
        target=src/$(dirname "$name")
        if [ ! -e "src/$name" ]; then
            echo "FAIL: $file:$line includes \"$name\", which is no header of src/"; failures=$((failures + 1))
        elif [[ " ${allowed[$folder]} " != *" $target "* ]]; then
            echo "FAIL: $file:$line: $folder may not include $target (\"$name\")"; failures=$((failures + 1))
        fi
    done < <(grep -n '^#include "' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1:\2/')
done < <(git ls-files 'src/*.h' 'src/*.cpp' 2>/dev/null || find src -name '*.h' -o -name '*.cpp')
echo "$checked includes checked, $failures against the order"
[ "$failures" -eq 0 ]
