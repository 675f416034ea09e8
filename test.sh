#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest: first a build with the
# address and undefined-behaviour sanitizers, then the normal build, whose summary ends the output.
# The records tests run against a PostgreSQL server of their own too, started once for both.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
source scripts/test_postgres.sh

korvane_install_missing "${KORVANE_PACKAGES[@]}"
export QT_QPA_PLATFORM=offscreen
korvane_start_test_postgres

korvane_build build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVANE_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)"

korvane_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$(nproc)"
