#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds and runs every test: once in the normal build
# and once with AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes every
# fuzz target for a few seconds in a clang build of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DSKELVANE_WERROR=ON -DSKELVANE_TESTS=ON -DSKELVANE_BENCH=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-asan -DSKELVANE_WERROR=ON -DSKELVANE_SANITIZE=ON -DSKELVANE_TESTS=ON -DSKELVANE_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
# The sanitizers look for memory faults, not for time: the end-to-end tests that mostly
# wait out real minutes (back-offs, a search of the next minute, reports five minutes
# apart, a broker stopped for a minute) run in the normal build only, so that the whole
# run stays well within the time CI gives it.
waiting='AprsIsCitizenE2E|AprsIsFaultE2E|MqttRestartE2E|StationFlood\.|ATncSwitchedOnAfterTheStart'
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j"$jobs" -E "$waiting")

bash scripts/fuzz.sh
