#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program, the simulators and the toolkit's floor
# (a bare FLTK window), and prints their footprint side by side. Arguments go to
# bench/footprint.py (see --help).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/deps.sh"
cmake -S "$repo" -B "$repo/build" >/dev/null
cmake --build "$repo/build" -j"$(nproc 2>/dev/null || echo 2)" --target skelvane \
  skelvane-station-sim skelvane-tnc-sim skelvane-bare-window skelvane-map-probe >/dev/null
exec python3 "$repo/bench/footprint.py" --build "$repo/build" "$@"
