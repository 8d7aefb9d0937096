#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), runs their kept inputs, then fuzzes each target for a
# short fixed time. A crash or a broken invariant fails the script and prints the
# input that reproduces it. SKELVANE_FUZZ_SECONDS sets the time per target (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SKELVANE_FUZZ_SECONDS:-8}
jobs=${SKELVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build-fuzz

CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -DSKELVANE_FUZZ=ON -DSKELVANE_SANITIZE=ON \
  -DSKELVANE_TESTS=OFF -DSKELVANE_BENCH=OFF -DSKELVANE_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$jobs" --target fuzz_targets
(cd "$build" && ctest --output-on-failure -j"$jobs" -R '^fuzz_')

# The targets' scratch folders (day files, the profile, the log): in memory where there
# is a tmpfs, so that the saves' fsync costs nothing.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
failed=()
summary=()
for dir in tests/fuzz/targets/*_fuzz.cpp; do
  name=$(basename "$dir" _fuzz.cpp)
  work="$PWD/$build/fuzz-run/$name"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/artifacts/"*
  kept=()
  for d in corpus regressions; do
    [ -d "tests/fuzz/$d/$name" ] && kept+=("$PWD/tests/fuzz/$d/$name")
  done
  log="$work/log.txt"
  status=0
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "${kept[@]}" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed+=("$name")
    summary+=("$(printf '%-10s %10s  FAILED' "$name" "${runs:-?}")")
    echo "=== fuzz_$name failed (exit $status); its log ends:"
    grep -v '^    #[0-9]' "$log" | tail -40
    for input in "$work/artifacts/"*; do
      [ -f "$input" ] || continue
      echo "=== the input that reproduces it, $input ($(stat -c %s "$input") bytes):"
      od -A d -c "$input" | head -64
      echo "=== to replay: $build/tests/fuzz/fuzz_$name $input"
      echo "=== keep it as a regression case: cp $input tests/fuzz/regressions/$name/<what-it-does>"
    done
  else
    summary+=("$(printf '%-10s %10s  ok' "$name" "$runs")")
  fi
done
echo "fuzz target   executions  result (${seconds} s each)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]}"
  exit 1
fi
