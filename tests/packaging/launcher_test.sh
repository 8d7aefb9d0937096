#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The menu's launcher (skelvane-start): it must make and enter the data directory,
# take the COM ports from the ports file without overriding the environment, map every
# port the file does not name to nothing (never the machine's /dev/ttyS*), name each
# fault of the file in one line, and send the program's output to the log when there
# is no terminal. A stub stands in
# for the program and reports what it was given.
# usage: launcher_test.sh CONFIGURED_LAUNCHER
set -u
launcher=${1:?usage: launcher_test.sh CONFIGURED_LAUNCHER}
t=$(mktemp -d /tmp/skelvane-launcher-test.XXXXXX)
trap 'rm -rf "$t"' EXIT
failures=0
check() {  # description, then a test command
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

# The installed layout: libexec/skelvane/skelvane-start finds bin/skelvane.
mkdir -p "$t/prefix/bin" "$t/prefix/libexec/skelvane"
cp "$launcher" "$t/prefix/libexec/skelvane/skelvane-start"
cat >"$t/prefix/bin/skelvane" <<'STUB'
#!/bin/sh
echo "cwd=$PWD"
env | grep '^SKELVANE_COM' | sort
echo "said on stderr" >&2
exit 3
STUB
chmod +x "$t/prefix/bin/skelvane" "$t/prefix/libexec/skelvane/skelvane-start"

home=$t/home
mkdir -p "$home/.config/skelvane"
printf '%s\n' '# the station' '  COM1 =  /dev/serial/by-id/usb-station-port0  ' '' \
  'COM2=/dev/ttyUSB7' 'com3=/dev/null/none' 'bogus line' 'COM12=/dev/x' >"$home/.config/skelvane/ports"
printf 'COM4=/dev/last-line-without-newline' >>"$home/.config/skelvane/ports"

# As from the menu: no terminal, and COM2 already mapped in the environment.
env -i HOME="$home" PATH=/usr/bin:/bin SKELVANE_COM2=/dev/from-env \
  "$t/prefix/libexec/skelvane/skelvane-start" </dev/null >"$t/out" 2>&1
status=$?
data=$home/.local/share/skelvane
log=$data/skelvane.log
check "the program's exit status comes through" test "$status" -eq 3
check "nothing on the launcher's own output without a terminal" test ! -s "$t/out"
check "the data directory is made" test -d "$data"
check "the program runs in it" grep -qx "cwd=$data" "$log"
check "a start line names the program and the directory" \
  grep -q "^skelvane-start: .* starting $t/prefix/bin/skelvane in $data\$" "$log"
check "the program's standard error goes to the log" grep -qx "said on stderr" "$log"
check "names and paths are trimmed" grep -qx "SKELVANE_COM1=/dev/serial/by-id/usb-station-port0" "$log"
check "the environment wins over the file" grep -qx "SKELVANE_COM2=/dev/from-env" "$log"
check "port names in any case" grep -qx "SKELVANE_COM3=/dev/null/none" "$log"
check "a last line without a newline counts" grep -qx "SKELVANE_COM4=/dev/last-line-without-newline" "$log"
check "a line that is no mapping is told" grep -q "ports:6: not a COMn=/dev/... line, ignored: bogus line" "$log"
check "COM12 is no COM port" grep -q "ports:7: .*ignored: COM12=/dev/x" "$log"
check "COM12 maps nothing" bash -c "! grep -q SKELVANE_COM12 '$log'"

# The file is the whole mapping. Each run: its name, the file (none: no file), the lines
# the log must hold, and what the program gets.
: >"$t/device-a"
: >"$t/device-b"
ports=$home/.config/skelvane/ports
map_them="map them there, one COMn=/dev/... line each"
unmapped="SKELVANE_COM1= SKELVANE_COM2= SKELVANE_COM3= SKELVANE_COM4="
runs=(
  "no file" "(none)" "skelvane-start: no ports file $ports: opening no COM port; $map_them" "$unmapped"
  "an empty file" "# nothing yet\n\n" "skelvane-start: the ports file $ports maps no COM port: opening none; $map_them"
  "$unmapped"
  "a second line and a typo" "COM1=$t/device-a\nCOM2=/dev/serial/by-id/usb-FTDI_typo\ncom1 = $t/device-b\n"
  "skelvane-start: $ports:3: COM1 is mapped at line 1 already, ignored: com1 = $t/device-b
skelvane-start: $ports:2: COM2 is mapped to /dev/serial/by-id/usb-FTDI_typo, which does not exist"
  "SKELVANE_COM1=$t/device-a SKELVANE_COM2=/dev/serial/by-id/usb-FTDI_typo SKELVANE_COM3= SKELVANE_COM4="
)
for ((i = 0; i < ${#runs[@]}; i += 4)); do
  rm -rf "$home/.local/share/skelvane" "$ports"
  [ "${runs[i + 1]}" = "(none)" ] || printf '%b' "${runs[i + 1]}" >"$ports"
  env -i HOME="$home" PATH=/usr/bin:/bin "$t/prefix/libexec/skelvane/skelvane-start" </dev/null >/dev/null 2>&1
  while IFS= read -r said; do
    check "${runs[i]}: says $said" grep -qxF "$said" "$data/skelvane.log"
  done <<<"${runs[i + 2]}"
  for gets in ${runs[i + 3]}; do
    check "${runs[i]}: the program gets $gets" grep -qxF "$gets" "$data/skelvane.log"
  done
done

# XDG_DATA_HOME when absolute; a relative one is to be ignored.
env -i HOME="$home" PATH=/usr/bin:/bin XDG_DATA_HOME="$t/xdg" \
  "$t/prefix/libexec/skelvane/skelvane-start" </dev/null >/dev/null 2>&1
check "an absolute XDG_DATA_HOME holds the data directory" grep -qx "cwd=$t/xdg/skelvane" "$t/xdg/skelvane/skelvane.log"
(cd "$t" && env -i HOME="$home" PATH=/usr/bin:/bin XDG_DATA_HOME=relative \
  "$t/prefix/libexec/skelvane/skelvane-start" </dev/null >/dev/null 2>&1)
check "a relative XDG_DATA_HOME is ignored" test ! -e "$t/relative"

# A data directory that cannot be made is said on the launcher's own error output.
: >"$t/blocker"
env -i HOME="$t/blocker" PATH=/usr/bin:/bin "$t/prefix/libexec/skelvane/skelvane-start" \
  </dev/null >"$t/out" 2>&1
status=$?
check "an impossible data directory fails" test "$status" -ne 0
check "and says so" grep -q "skelvane-start: cannot create the data directory" "$t/out"

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
