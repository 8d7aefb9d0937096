#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the service, the simulators and its floor (a C++
# program that sleeps), and prints their footprint side by side. Arguments go to
# bench/service_footprint.py (see --help).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/deps.sh"
cmake -S "$repo" -B "$repo/build" >/dev/null
cmake --build "$repo/build" -j"$(nproc 2>/dev/null || echo 2)" --target skelvaned \
  skelvane-station-sim skelvane-tnc-sim skelvane-sleeper >/dev/null
exec python3 "$repo/bench/service_footprint.py" --build "$repo/build" "$@"
