#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The service under a real systemd, as root on a machine whose own init need not be
# systemd: boots a Debian 12 root with `systemd-nspawn -b`, installs the package there
# with apt-get, starts both installed simulators in it, writes the ports file and the
# profile, runs `systemctl enable --now skelvane` and waits for today's day file and
# loginfo.txt; the web page answers on the loopback under the unit's hardening. Then MQTT:
# Debian's broker on the loopback takes the state as the unit is, and one on an address of
# the container in a private range only after the README's drop-in. Then the
# tests' APRS-IS server (skelvane-aprs-is-sim, copied from the build: it is not packaged)
# on an address of the container that is not the loopback: the unit alone does not reach
# it (its IPAddressDeny holds), and with the README's drop-in it does, logged in and
# reporting. Not part of ctest or CI (it needs root, the network and a few minutes).
#
#   scripts/systemd-check.sh [DEB]   # without DEB: builds one into build-package/
#
# The Debian root is made once with debootstrap and kept in $SKELVANE_NSPAWN_CACHE
# (default /var/cache/skelvane-systemd-check); every run boots a fresh copy of it.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "systemd-check: run as root (it boots a container)" >&2; exit 2; }
export DEBIAN_FRONTEND=noninteractive

step() { echo; echo "=== $*"; }
fail() { echo "systemd-check: FAILED: $*" >&2; exit 1; }
wait_for() { nspawn_wait_for "$@"; }
source "$repo/scripts/nspawn.sh"

deb=${1:-}
build=$repo/build-package
if [ -z "$deb" ]; then
  step "build the package"
  cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DSKELVANE_TESTS=OFF -DSKELVANE_BENCH=OFF >/dev/null
  cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
  rm -f "$build"/skelvane_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  debs=("$build"/skelvane_*.deb)
  deb=${debs[0]}
fi
[ -f "$deb" ] || fail "no package: $deb"
echo "package: $deb"
aprs_is_sim=$(dirname "$deb")/tools/skelvane-aprs-is-sim
[ -x "$aprs_is_sim" ] || aprs_is_sim=$build/tools/skelvane-aprs-is-sim
[ -x "$aprs_is_sim" ] || fail "no skelvane-aprs-is-sim beside the package or in $build/tools"

step "boot it"
trap nspawn_stop EXIT
nspawn_boot systemd-check
root=$nspawn_root
work=$nspawn_work
cp "$deb" "$root/root/"

step "install the package"
inside apt-get update -q >/dev/null
# A debootstrap root has only the required packages; a standard Debian install has
# these two, which the unit names (kill for ExecReload=, man for Documentation=).
inside apt-get install -y -q --no-install-recommends procps man-db >/dev/null
inside apt-get install -y -q "/root/$(basename "$deb")" >"$work/apt.log" 2>&1 || fail "apt-get: $(tail -n 20 "$work/apt.log")"
inside dpkg-query -W -f='${Package} ${Version} ${Status}\n' skelvane
inside systemd-analyze verify /lib/systemd/system/skelvane.service || fail "systemd-analyze verify refuses the unit"
inside getent passwd skelvane >/dev/null || fail "no user skelvane"

step "the simulators, the ports file and the profile"
# Each simulator as a unit of its own, so that it outlives this shell's nsenter.
inside systemd-run -q -u skelvane-station-sim -p StandardOutput=file:/run/station.out \
  /usr/bin/skelvane-station-sim --interval-ms 1000
inside systemd-run -q -u skelvane-tnc-sim -p StandardOutput=file:/run/tnc.out \
  /usr/bin/skelvane-tnc-sim --monitor /run/on-air.txt
wait_for 10 inside grep -q /dev/ /run/station.out || fail "the station simulator did not start"
wait_for 10 inside grep -q /dev/ /run/tnc.out || fail "the TNC simulator did not start"
station=$(inside head -n 1 /run/station.out)
tnc=$(inside head -n 1 /run/tnc.out)
# The pseudo-terminals are root's: handed to the service's user, as udev hands a serial
# adapter to dialout.
inside chown skelvane "$station" "$tnc"
inside mkdir -p /etc/skelvane /var/lib/skelvane
printf 'COM1=%s\nCOM2=%s\n' "$station" "$tnc" >"$root/etc/skelvane/ports"
printf '[Skelvane]\nCallsign=N0CALL-13\nUnprotoPath=WIDE2-1\nLatitude=4903.50N\nLongitude=07201.75W\nHttpAddress=127.0.0.1:8080\n' \
  >"$root/var/lib/skelvane/SKELVANE.INI"
inside chown -R skelvane:skelvane /var/lib/skelvane
sed 's/^/  ports: /' "$root/etc/skelvane/ports"
state=$root/var/lib/skelvane

step "systemctl enable --now skelvane"
inside systemctl enable --now skelvane || fail "systemctl enable --now skelvane: $(inside journalctl -u skelvane --no-pager | tail -n 20)"
has_day() { compgen -G "$state/SET*.SKV" >/dev/null; }
# The day file is written when a five-minute slot is finished, and on a stop.
wait_for 60 test -s "$state/loginfo.txt" || fail "no loginfo.txt: $(inside journalctl -u skelvane --no-pager | tail -n 20)"
# The page on the loopback, which the unit allows (the root has no curl: bash's /dev/tcp).
get() { inside bash -c "exec 3<>/dev/tcp/127.0.0.1/8080 && printf 'GET $1 HTTP/1.0\r\n\r\n' >&3 && cat <&3"; }
wait_for 20 inside bash -c 'exec 3<>/dev/tcp/127.0.0.1/8080' 2>/dev/null || fail "no web page: $(inside journalctl -u skelvane --no-pager | tail -n 20)"
now=$(get /now.json)
echo "$now" | head -n 1
echo "$now" | grep -q '"lastRecord":"' || fail "/now.json has no record: $now"
[ "$(get /metrics | grep -c '^skelvane_records_taken_total [1-9]')" = 1 ] || fail "/metrics counts no record"

# Whether this container's systemd enforces a unit's IP filter at all: a kernel without
# cgroup BPF leaves IPAddressDeny= without effect, and then what the unit alone cannot
# reach cannot be shown. The filter drops the packets: a connect waits, and gives up.
filter_holds() {
  ! inside systemd-run -q --wait --pipe -p IPAddressDeny=any -p IPAddressAllow=localhost \
    timeout 3 bash -c "exec 3<>/dev/tcp/$1/$2" 2>/dev/null
}
no_filter() {
  echo "  NOTE: this container does not enforce IPAddressDeny= (a unit with IPAddressDeny=any reached"
  echo "  $1); that the unit alone does not reach it is not shown here"
}

step "MQTT: a broker on the loopback as the unit is, one on the local network after the drop-in"
journal() { inside journalctl -u skelvane --no-pager -o cat; }
inside apt-get install -y -q --no-install-recommends mosquitto mosquitto-clients >"$work/apt-mqtt.log" 2>&1 \
  || fail "apt-get mosquitto: $(tail -n 20 "$work/apt-mqtt.log")"
# Debian's broker, started by its package, listens on the loopback only.
wait_for 20 inside bash -c 'exec 3<>/dev/tcp/127.0.0.1/1883' 2>/dev/null || fail "Debian's mosquitto does not listen on the loopback"
cp "$state/SKELVANE.INI" "$work/profile-before-mqtt"
printf 'MqttBroker=localhost\n' >>"$state/SKELVANE.INI"
inside systemctl reload skelvane
said_mqtt() { journal | grep -qF "MQTT $1: $2"; }
wait_for 30 said_mqtt localhost "connected; publishing under skelvane/N0CALL-13" || fail "no connection to the broker on the loopback: $(journal | tail -n 20)"
# The root has no /etc/hosts: mosquitto_sub is given the address.
state_msg=$(inside timeout 20 mosquitto_sub -h 127.0.0.1 -t skelvane/N0CALL-13/state -C 1) || fail "mosquitto_sub on the loopback: $state_msg"
echo "  on the loopback, as mosquitto_sub received it: ${state_msg:0:160}..."
echo "$state_msg" | grep -q '"lastRecord":"' || fail "the broker holds no state: $state_msg"
# A broker on the local network: an address of the container in a private range (the
# drop-in opens those only).
lan=$(inside hostname -I | tr ' ' '\n' | grep -E '^(10\.|172\.(1[6-9]|2[0-9]|3[01])\.|192\.168\.|f[cd][0-9a-f]{2}:)' | head -n 1 || true)
if [ -z "$lan" ]; then
  echo "  NOTE: the container has no address in a private range; the local network's broker is not shown here"
else
  case $lan in *:*) lan_host="[$lan]" ;; *) lan_host=$lan ;; esac
  # (The container's /run is its own tmpfs: the file goes where the root shows it.)
  printf 'listener 1884 %s\nallow_anonymous true\n' "$lan" >"$root/etc/mosquitto/lan-broker.conf"
  inside systemd-run -q -u skelvane-lan-broker /usr/sbin/mosquitto -c /etc/mosquitto/lan-broker.conf
  wait_for 10 inside mosquitto_pub -h "$lan" -p 1884 -t probe -m probe 2>/dev/null \
    || fail "the local network's broker did not start: $(inside journalctl -u skelvane-lan-broker --no-pager -o cat | tail -n 5)"
  echo "  local network's broker: $lan_host:1884"
  cp "$work/profile-before-mqtt" "$state/SKELVANE.INI"
  printf 'MqttBroker=%s:1884\n' "$lan_host" >>"$state/SKELVANE.INI"
  inside systemctl restart skelvane
  if filter_holds "$lan" 1884; then
    # The filter drops the packets: the connection is given up after 15 seconds.
    wait_for 30 said_mqtt "$lan_host:1884" "lost:" || fail "without the drop-in the broker was reached: $(journal | tail -n 20)"
    ! said_mqtt "$lan_host:1884" "connected;" || fail "the unit reached $lan_host:1884 without the drop-in"
    echo "  without the drop-in: $(journal | grep -F "MQTT $lan_host:1884: lost" | head -n 1)"
  else
    no_filter "$lan_host:1884"
  fi
  inside install -D -m 644 /usr/share/doc/skelvane/examples/mqtt-lan.conf /etc/systemd/system/skelvane.service.d/mqtt-lan.conf
  inside systemctl daemon-reload
  inside systemctl restart skelvane
  wait_for 30 said_mqtt "$lan_host:1884" "connected; publishing under skelvane/N0CALL-13" || fail "with the drop-in no connection: $(journal | tail -n 20)"
  state_msg=$(inside timeout 20 mosquitto_sub -h "$lan" -p 1884 -t skelvane/N0CALL-13/state -C 1) \
    || fail "mosquitto_sub on $lan_host:1884: $state_msg"
  echo "  with the drop-in, as mosquitto_sub received it: ${state_msg:0:160}..."
  echo "$state_msg" | grep -q '"lastRecord":"' || fail "the local network's broker holds no state: $state_msg"
  # The APRS-IS step below shows the unit's filter again, without this drop-in.
  inside rm /etc/systemd/system/skelvane.service.d/mqtt-lan.conf
  inside systemctl daemon-reload
fi
cp "$work/profile-before-mqtt" "$state/SKELVANE.INI"
inside systemctl restart skelvane

step "APRS-IS: the unit's IP filter, and the drop-in that opens it"
# The first address of the container that is not the loopback (the host's, where the
# container shares its network; host0's in a network of its own): an APRS-IS server
# on the internet stands there.
aprs_is_address=$(inside hostname -I | awk '{print $1}')
[ -n "$aprs_is_address" ] || fail "the container has no address but the loopback"
aprs_is_server=$aprs_is_address:14580
echo "  APRS-IS server: $aprs_is_server"
cp "$aprs_is_sim" "$root/usr/local/bin/skelvane-aprs-is-sim"
inside systemd-run -q -u skelvane-aprs-is-sim -p StandardOutput=file:/run/aprs-is.out \
  /usr/local/bin/skelvane-aprs-is-sim --address "$aprs_is_address" --port 14580 --keepalive 5 --record /run/aprs-is.record
wait_for 10 inside test -s /run/aprs-is.out || fail "the APRS-IS server did not start"
filter_holds=yes
filter_holds "$aprs_is_address" 14580 || { filter_holds=no; no_filter "$aprs_is_server"; }
# N0CALL's passcode; the profile holding it readable by its owner only.
printf 'AprsIsServer=%s\nAprsIsPasscode=13023\nAprsIsInterval=1\n' "$aprs_is_server" >>"$state/SKELVANE.INI"
chmod 600 "$state/SKELVANE.INI"
said() { journal | grep -qF "APRS-IS $aprs_is_server: $1"; }
inside systemctl reload skelvane
if [ "$filter_holds" = yes ]; then
  # The link gives a connection 30 seconds.
  wait_for 45 said "lost: no connection" || fail "without the drop-in the link was not refused: $(journal | tail -n 20)"
  ! inside grep -q ' open ' /run/aprs-is.record || fail "the unit reached $aprs_is_server without the drop-in"
  echo "  without the drop-in: $(journal | grep -F "APRS-IS $aprs_is_server: lost" | head -n 1)"
fi
inside install -D -m 644 /usr/share/doc/skelvane/examples/aprs-is.conf /etc/systemd/system/skelvane.service.d/aprs-is.conf
inside systemctl daemon-reload
inside systemctl restart skelvane
wait_for 30 said "logged in as N0CALL-13, verified by SKELSIM" || fail "with the drop-in no login: $(journal | tail -n 20)"
wait_for 30 inside grep -q ' verified N0CALL-13>APRS,TCPIP\*:/' /run/aprs-is.record \
  || fail "no report at the APRS-IS server: $(inside cat /run/aprs-is.record)"
echo "  with the drop-in, as the server recorded it:"
inside cat /run/aprs-is.record | sed 's/^/    /'
inside systemctl show skelvane -p IPAddressDeny -p IPAddressAllow --no-pager | sed 's/^/  /'
# Longer than the unit's watchdog period: a loop that does not say it still runs is
# restarted by then.
watchdog=$(inside systemctl show skelvane -p WatchdogUSec --value)
watchdog_s=$(( $(inside systemd-analyze timespan "$watchdog" | awk '$1 == "μs:" {print $2}') / 1000000 + 5 ))
echo "running for ${watchdog_s} s, past the watchdog's period"
sleep "$watchdog_s"
inside systemctl is-active skelvane >/dev/null || fail "skelvane is not active: $(inside systemctl status skelvane --no-pager)"
[ "$(inside systemctl show skelvane -p NRestarts --value)" = 0 ] || fail "skelvane was restarted: $(inside journalctl -u skelvane --no-pager | tail -n 20)"
inside systemctl show skelvane -p Type -p WatchdogUSec -p NRestarts -p MainPID --no-pager
inside systemctl stop skelvane
wait_for 30 has_day || fail "no day file after the stop: $(ls -l "$state")"
inside systemctl show skelvane -p Result -p ExecMainStatus --no-pager
[ "$(inside systemctl show skelvane -p Result --value)" = success ] || fail "skelvane did not stop cleanly"
echo "journal:"
inside journalctl -u skelvane --no-pager -o cat | sed 's/^/  /'
echo "state directory:"
inside ls -l /var/lib/skelvane | sed 's/^/  /'
echo "loginfo.txt:"
sed 's/^/  /' "$state/loginfo.txt"
echo "on the air:"
inside cat /run/on-air.txt | sed 's/^/  /'

echo
echo "systemd-check: ok ($(basename "$deb"))"
