#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# The library as a firmware build system builds it, with the project's own
# flags and with the hardening that Buildroot and OpenWrt add, each measured
# (and held to the router's caps) by firmware_build.sh.
#
#   size_budget.sh SOURCE WORK STRIP BUDGET [CMAKE_ARG]...
set -u
source=$1 work=$2 strip=$3 budget=$4
shift 4
hardening="-fstack-protector-strong -D_FORTIFY_SOURCE=2"
status=0
mkdir -p "$work"
echo "--- default flags"
"$(dirname "$0")/firmware_build.sh" "$source" "$work/default" "$strip" "$budget" - "$@" || status=1
echo "--- $hardening"
"$(dirname "$0")/firmware_build.sh" "$source" "$work/hardened" "$strip" "$budget" - "$@" \
    "-DCMAKE_C_FLAGS=$hardening" "-DCMAKE_CXX_FLAGS=$hardening" || status=1
exit $status
