#!/bin/bash
# SPDX-FileCopyrightText: 2026 the selvar authors
# SPDX-License-Identifier: MIT
# Builds the benchmarks (Release) and runs them in a private mount
# namespace; prints each case beside the floor of its work, the ratios and
# the peak heap of one lookup. Extra arguments go to Google Benchmark,
# e.g. --benchmark_filter=vxApi or --benchmark_min_time=1.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
[ -n "${SELVAR_SKIP_DEPS-}" ] || scripts/deps.sh host bench
source scripts/build_tree.sh
build_tree build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSELVAR_BUILD_BENCHMARKS=ON \
    -DSELVAR_BUILD_TOOLS=OFF -DSELVAR_BUILD_STANDINS=OFF
# Repetitions in random order, so that a drift of the machine falls on cases
# and floors alike; the ratios use the medians.
exec scripts/isolated.sh --keep "$root" build/bench/bench/selvar_bench --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@"
