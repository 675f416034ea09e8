#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in build-bench/ with the build type ./run.sh
# builds (RelWithDebInfo, -O2), so they time the program users run, and runs them.
# Arguments go to the benchmark program, for example: ./bench.sh --benchmark_format=json
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/test_postgres.sh

# The measurement is timed against OpenCV, used only here; Debian ships OpenCV's CMake files only
# in libopencv-dev. Installing and building report on stderr, so stdout carries only the results.
korvane_install_missing "${KORVANE_PACKAGES[@]}" libopencv-dev >&2
KORVANE_BUILD_TARGET=korvane_bench korvane_build build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BENCH=ON >&2

# The records' benchmarks time a write to a PostgreSQL server too: the tests' own, stopped when
# this script ends.
korvane_start_test_postgres >&2
build-bench/bench/korvane_bench "$@"
