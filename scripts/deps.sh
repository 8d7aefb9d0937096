#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Skelvane needs to build, test and run, when missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config file dpkg-dev help2man lintian
  libfltk1.3-dev libpng-dev systemd
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  xvfb xauth x11-apps x11-utils imagemagick
  xdotool direwolf
  libmicrohttpd-dev libc-ares-dev chromium chromium-driver python3-selenium
  libsqlite3-dev sqlite3 libmosquitto-dev libssl-dev mosquitto mosquitto-clients openssl
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm for the second APRS decoder: any install on the PATH will do (a
# Node.js from another archive brings its own npm and conflicts with Debian's).
command -v node > /dev/null || missing+=(nodejs)
command -v npm > /dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
