#!/usr/bin/env bash
# Builds the pixel kernels for ARM64 into build-arm64/ with their Qt-free tests and a check of
# every kernel on bytes that end at an unreadable page (scripts/arm64_kernel_check.cpp), and runs
# them under qemu on processors with NEON and with SVE/SVE2 at 128, 256, 512 and 2048 bits, then
# once more built with the address and undefined-behaviour sanitizers. The program itself needs
# Qt for ARM64 and is not built. Prints the instruction sets each run covered; exits non-zero on a
# failure or when an instruction set the kernels were built for ran on no processor.
# A developer's check: emulation is slow, so ./test.sh does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
fi
korvane_install_missing g++-aarch64-linux-gnu qemu-user libhwy-dev:arm64 libgtest-dev:arm64

out=build-arm64
mkdir -p "$out/results"
cxx=(nice -n 19 aarch64-linux-gnu-g++ -std=c++20 -g -Wall -Wextra -Werror -I. -pthread)
# GCC 12 stops with an internal error when it marks the scope of SVE vectors for the address
# sanitizer, so that one check is left out.
sanitize=(-O1 -fsanitize=address,undefined -fno-sanitize-address-use-after-scope
  -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
area_sources=(tests/video/area_sum_kernel_test.cpp video/area_sum_kernel.cpp)
conversion_sources=(platform/frame_conversion.cpp platform/column_map.cpp
  platform/camera_row_kernel.cpp platform/bayer_row_kernel.cpp)
camera_sources=(tests/platform/camera_row_kernel_test.cpp tests/platform/frame_conversion_test.cpp
  tests/platform/row_kernel_columns_test.cpp tests/platform/column_map_test.cpp
  "${conversion_sources[@]}")
check_sources=(scripts/arm64_kernel_check.cpp video/picture_row_kernel.cpp
  "${conversion_sources[@]}" video/area_sum_kernel.cpp)

# build NAME FLAGS... -- SOURCES AND LIBRARIES...
build() {
  local name=$1
  shift
  local flags=()
  while [ "$1" != -- ]; do
    flags+=("$1")
    shift
  done
  shift
  echo "building $out/$name"
  "${cxx[@]}" "${flags[@]}" "$@" -lhwy -o "$out/$name"
}

build area_sum_tests -O2 -- "${area_sources[@]}" -lgtest_main -lgtest
build camera_conversion_tests -O2 -- "${camera_sources[@]}" -lgtest_main -lgtest
build kernel_check -O2 -- "${check_sources[@]}"
build area_sum_tests_sanitized "${sanitize[@]}" -- "${area_sources[@]}" -lgtest_main -lgtest
build camera_conversion_tests_sanitized "${sanitize[@]}" -- "${camera_sources[@]}" \
  -lgtest_main -lgtest
build kernel_check_sanitized "${sanitize[@]}" -- "${check_sources[@]}"

# Leak checking needs ptrace, which qemu's user mode does not give.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

passed=0
failed=0
skipped=0
broken=0
declare -A covered # program -> instruction sets run on any processor

# run PROGRAM CPU: runs one program on one emulated processor and adds up its results.
run() {
  local program=$1 cpu=$2
  local tag=${cpu//[^a-z0-9-]/_}
  local log="$out/results/$program-$tag.log"
  local xml="$out/results/$program-$tag.xml"
  local command=(nice -n 19 qemu-aarch64 -L /usr/aarch64-linux-gnu -cpu "$cpu" "$out/$program")
  rm -f "$xml"
  local status=0
  if [[ $program == kernel_check* ]]; then
    "${command[@]}" >"$log" 2>&1 || status=$?
  else
    "${command[@]}" --gtest_brief=1 --gtest_output="xml:$xml" >"$log" 2>&1 || status=$?
  fi
  local p=0 f=0 s=0 ran="" vector=""
  if [[ $program == kernel_check* ]]; then
    read -r p f < <(sed -n 's/^kernel check: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$log") || true
    ran=$(sed -n 's/^kernels ran: //p' "$log")
    vector=$(sed -n 's/^SVE vector: \(.*\)$/ (SVE vector \1)/p' "$log")
  elif [ -f "$xml" ]; then
    # A test case that failed has one or more <failure> elements before the next case.
    local tests
    read -r tests f s < <(awk '/<testcase/ { t++; counted = 0 }
      /<failure/ && !counted { f++; counted = 1 }
      /<testcase.*result="skipped"/ { s++ }
      END { print t + 0, f + 0, s + 0 }' "$xml") || true
    p=$((tests - f - s))
    ran=$(grep -oE 'simd_targets(" value)?="[^"]*"' "$xml" | sed 's/.*="\(.*\)"/\1/' |
      tr ' ' '\n' | sort -u | tr '\n' ' ')
  fi
  p=${p:-0}
  f=${f:-0}
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then
    f=1 # stopped before it could say what failed
  fi
  passed=$((passed + p))
  failed=$((failed + f))
  skipped=$((skipped + s))
  if [ "$status" -ne 0 ] || [ "$f" -ne 0 ] || [ "$p" -eq 0 ]; then
    broken=$((broken + 1))
    echo "FAILED: $program on $cpu (exit $status), log $log:"
    tail -n 30 "$log"
  fi
  covered[$program]="${covered[$program]:-} $ran"
  printf '%-36s %-36s %4d passed %3d failed %3d skipped, ran: %s%s\n' \
    "$program" "$cpu" "$p" "$f" "$s" "$ran" "$vector"
}

cpus=(cortex-a72 max,sve-default-vector-length=16 max,sve-default-vector-length=32
  max,sve-default-vector-length=64 max,sve-default-vector-length=256)
for cpu in "${cpus[@]}"; do
  for program in area_sum_tests camera_conversion_tests kernel_check; do
    run "$program" "$cpu"
  done
done
for program in area_sum_tests camera_conversion_tests kernel_check; do
  run "${program}_sanitized" max,sve-default-vector-length=32
done

# Every instruction set the kernels were built for must have run on some processor.
built=$(sed -n 's/^kernels built for: //p' \
  "$out/results/kernel_check-cortex-a72.log" | tr ' ' '\n' | sort -u | xargs)
for program in area_sum_tests camera_conversion_tests kernel_check; do
  ran=$(echo "${covered[$program]}" | tr ' ' '\n' | sed '/^$/d' | sort -u | xargs)
  if [ -z "$built" ] || [ "$ran" != "$built" ]; then
    broken=$((broken + 1))
    echo "FAILED: $program built for [$built] but ran [$ran]"
  fi
done

echo "built for: $built"
echo "arm64 kernels: $passed passed, $failed failed, $skipped skipped"
[ "$broken" -eq 0 ]
