#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and starts Skelvane: on the hardware named by
# SKELVANE_COM1..SKELVANE_COM4, or, when none is set, as the demo with the built-in
# station and TNC simulators. Arguments go to the demo launcher (see --help).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/deps.sh"
cmake -S "$repo" -B "$repo/build" >/dev/null
cmake --build "$repo/build" -j"$(nproc 2>/dev/null || echo 2)" \
  --target skelvane skelvane-station-sim skelvane-tnc-sim >/dev/null

if [ -n "${SKELVANE_COM1:-}${SKELVANE_COM2:-}${SKELVANE_COM3:-}${SKELVANE_COM4:-}" ]; then
  # Real ports: the program works in the current directory (day files, SKELVANE.INI).
  exec "$repo/build/skelvane"
fi
exec "$repo/tools/skelvane-demo" --program "$repo/build/skelvane" "$@"
