#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Sets up a Debian 12 machine, builds the library, selvarctl and the
# file-backed stand-ins, and tours the demo routers of examples/ through
# selvarctl --root (the machine's own /opt and /tmp stay untouched, in a
# container too).
#   SELVAR_SKIP_DEPS=1 scripts/demo.sh     without apt-get
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ -n "${SELVAR_SKIP_DEPS-}" ] || scripts/deps.sh host
source scripts/build_tree.sh
build_tree build/demo -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DSELVAR_BUILD_BENCHMARKS=OFF
exec examples/tour.sh "$root/build/demo/tools/selvarctl"
