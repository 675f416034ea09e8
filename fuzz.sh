#!/usr/bin/env bash
# Installs what is missing, builds the fuzz targets with clang, libFuzzer and the address and
# undefined-behaviour sanitizers (build-fuzz/), and runs each for the given seconds (60 unless
# told): ./fuzz.sh [seconds]
# Each target runs on its own corpus in build-fuzz/fuzz-corpus/, seeded from fuzz/corpus/ and
# kept from run to run; what a target finds lands in build-fuzz/fuzz-findings/.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: ./fuzz.sh [seconds per target]" >&2
  exit 2
fi

# libclang-rt-14-dev holds clang 14's libFuzzer and sanitizer runtimes.
korvane_install_missing "${KORVANE_PACKAGES[@]}" clang libclang-rt-14-dev

# Assertions stay on (Debug), at an optimisation level that keeps the fuzzer fast.
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKORVANE_FUZZ=ON
fi

# target name, corpus folder, longest input in bytes: a few status replies past the receive
# buffer's capacity; a settings file with long lines; a distance table with every bank full.
targets=(
  "korvane_fuzz_reply_framer reply_framer 600"
  "korvane_fuzz_settings_file settings_file 1024"
  "korvane_fuzz_distance_table distance_table 4096"
)
names=()
for target in "${targets[@]}"; do
  read -r name _ _ <<<"$target"
  names+=("$name")
done
cmake --build build-fuzz -j "$(nproc)" --target "${names[@]}"

export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp":print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

summary=()
found=0
for target in "${targets[@]}"; do
  read -r name corpus max_len <<<"$target"
  work_corpus=build-fuzz/fuzz-corpus/$corpus
  findings=build-fuzz/fuzz-findings/$corpus
  log=build-fuzz/fuzz-findings/$corpus.log
  mkdir -p "$work_corpus" "$findings"
  cp fuzz/corpus/"$corpus"/* "$work_corpus"/
  echo "== $name: $seconds s"
  status=0
  build-fuzz/fuzz/"$name" "$work_corpus" -max_total_time="$seconds" -max_len="$max_len" \
    -detect_leaks=1 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1 || status=$?
  # Should a run end without its final statistics, its last progress line has the count.
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ -z "$runs" ]; then
    runs=$(grep -o '^#[0-9]*' "$log" | tail -n 1 | tr -d '#' || true)
  fi
  coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  if [ "$status" -eq 0 ]; then
    result="nothing found"
  else
    found=1
    result="FOUND (exit $status), see $log and $findings/"
    grep -E '^(==[0-9]+== ?ERROR|broken:|SUMMARY|.*runtime error|.*Test unit written)' "$log" |
      head -n 8 || true
    echo "to shrink a unit: build-fuzz/fuzz/$name -minimize_crash=1 -runs=100000 UNIT"
  fi
  summary+=("$name: ${runs:-?} runs, ${coverage:-no coverage figures}, $result")
done

echo
printf '%s\n' "${summary[@]}"
exit "$found"
