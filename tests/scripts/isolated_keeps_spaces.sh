#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# isolated.sh keeps a folder whose path has a space: it stays one path
# inside the namespace.
#   isolated_keeps_spaces.sh SOURCE
set -u
kept=$(mktemp -d "/tmp/selvar kept.XXXXXX")
trap 'rm -rf "$kept"' EXIT
echo "seen inside" >"$kept/file"
"$1/scripts/isolated.sh" --keep "$kept" cat "$kept/file"
