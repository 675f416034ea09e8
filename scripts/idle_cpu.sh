#!/usr/bin/env bash
# The program's share of one core at rest on the simulated bench, without a screen: starts
# `korvane --simulate` offscreen in a fresh copy of station/ with a measure area of the given
# size, lets it settle, and reads its CPU time from /proc over the given seconds.
# Usage: scripts/idle_cpu.sh [PROGRAM (build/korvane)] [AREA (1000)] [SECONDS (10)]
# The share includes the simulator in the same process (its camera renders 7 frames a second);
# the benchmark BM_TestTargetRender gives its part.
set -euo pipefail
program=$(realpath "${1:-build/korvane}")
area=${2:-1000}
seconds=${3:-10}
station=$(mktemp -d)
trap 'rm -rf "$station"' EXIT
cp -r "$(dirname "$0")/../station/." "$station/"
cd "$station"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$station}"

# The first start writes the settings file; the measure area is its third and fourth line.
"$program" --simulate >/dev/null 2>&1 &
pid=$!
sleep 4
kill -TERM "$pid"
wait "$pid" || true
sed -i "3s/.*/$area\r/;4s/.*/$area\r/" Korvane.ini

"$program" --simulate >/dev/null 2>&1 &
pid=$!
sleep 8 # start-up and homing on the simulated bench
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
kill -TERM "$pid"
wait "$pid" || true
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v a="$area" \
  'BEGIN { printf "area %d: %.2f %% of a core over %d s\n", a, 100 * t / hz / s, s }'
