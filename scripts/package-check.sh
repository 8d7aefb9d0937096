#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package round trip, as root on a machine where Skelvane is not installed (for a
# fresh one: ../shared/tools/fresh-check 'bash scripts/package-check.sh'):
#  1. builds the .deb with CPack and Debian's build flags and shows its control fields;
#     lintian checks it (see lintian_accepted below for the tags that may stay);
#  2. installs it with apt-get, which brings the dependencies dpkg-shlibdeps found;
#  3. checks the menu entry and the manual page;
#  4. starts the installed program under Xvfb with the installed simulators, through the
#     demo launcher and through the menu's launcher, and checks that it found the
#     station (today's day file is written on SIGTERM only once station data came in)
#     and that a mapped port it could not use is named on standard error;
#  5. checks the service's unit and user, and runs skelvaned as that user against the
#     installed simulators;
#  6. removes and purges the package and checks that none of its files is left;
#  7. under a real systemd (a Debian 12 booted in a container, see nspawn.sh): installs
#     it, enables and starts the service, upgrades it and sees the service restarted
#     with the new program, removes it and sees the service stopped with its data and
#     user kept, and purges it and sees the enable link gone.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (it installs a package)" >&2; exit 2; }
if dpkg-query -W -f='${Status}' skelvane 2>/dev/null | grep -q "ok installed"; then
  echo "package-check: skelvane is installed already; remove it first (dpkg -r skelvane)" >&2
  exit 2
fi

step() { echo; echo "=== $*"; }
fail() { echo "package-check: FAILED: $*" >&2; exit 1; }
source "$repo/scripts/nspawn.sh"

bash "$repo/scripts/deps.sh"
export DEBIAN_FRONTEND=noninteractive

step "build the package"
build=$repo/build-package
rm -f "$build"/skelvane_*.deb
# Debian's own build flags with every hardening feature (fortified libc calls, stack
# protector, format checks, a read-only GOT through relro and bindnow). CMake has no
# CPPFLAGS, so the preprocessor's join the compiler's. Given on the command line, so an
# old build directory takes them too.
buildflag() { (cd "$repo" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"); }
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(buildflag CPPFLAGS) $(buildflag CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(buildflag LDFLAGS)" \
  -DSKELVANE_TESTS=OFF -DSKELVANE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/skelvane_*.deb)
[ -f "${debs[0]}" ] || fail "CPack made no package"
deb=${debs[0]}
dpkg-deb --field "$deb" Package Version Architecture Section Priority Maintainer Depends Recommends Suggests
depends=$(dpkg-deb --field "$deb" Depends)
for lib in libfltk1.3 libx11-6 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
dpkg-deb --contents "$deb" | awk '{print "  " $6}'

step "lintian"
# The tags that may stay, each with its reason. Any other error or warning fails the
# check; overrides shipped in a package are ignored, so this is the only list.
declare -A lintian_accepted=(
  [initial-upload-closes-no-bugs]="not uploaded to Debian: there is no ITP bug for the first changelog entry to close"
)
# Its standard error only says that it should not run as root (it only reads the package).
report=$(lintian --no-override --display-info --tag-display-limit 0 --fail-on none "$deb" 2>"$build/lintian.err") \
  || fail "lintian did not run: $(cat "$build/lintian.err")"
[ -z "$report" ] || sed 's/^/  /' <<<"$report"
unexplained=0
while read -r level _ tag _; do
  case $level in E: | W:) ;; *) continue ;; esac
  if [ -n "${lintian_accepted[$tag]+set}" ]; then
    echo "accepted: $tag: ${lintian_accepted[$tag]}"
  else
    echo "not accepted: $tag"
    unexplained=1
  fi
done <<<"$report"
[ "$unexplained" -eq 0 ] || fail "lintian reports errors or warnings that are not accepted"

step "install it with apt-get"
apt-get update -q >/dev/null
(cd "$build" && apt-get install -y -q "./$(basename "$deb")" >/dev/null)
dpkg-query -W -f='${Package} ${Version} ${Status}\n' skelvane
for f in /usr/bin/skelvane /usr/bin/skelvane-station-sim /usr/bin/skelvane-tnc-sim /usr/bin/skelvane-demo \
         /usr/libexec/skelvane/skelvane-start /usr/share/applications/skelvane.desktop \
         /usr/share/icons/hicolor/48x48/apps/skelvane.png /usr/share/icons/hicolor/scalable/apps/skelvane.svg \
         /usr/share/man/man1/skelvane.1.gz /usr/share/man/man1/skelvane-demo.1.gz \
         /usr/share/man/man1/skelvane-station-sim.1.gz /usr/share/man/man1/skelvane-tnc-sim.1.gz; do
  [ -e "$f" ] || fail "not installed: $f"
done

step "menu entry and manual page"
apt-get install -y -q --no-install-recommends desktop-file-utils man-db >/dev/null
desktop-file-validate /usr/share/applications/skelvane.desktop || fail "the menu entry is not valid"
grep -q '^Exec=/usr/libexec/skelvane/skelvane-start$' /usr/share/applications/skelvane.desktop \
  || fail "the menu entry does not start the launcher"
manual=$(MANWIDTH=80 man skelvane 2>&1 | col -b)
for word in SKELVANE_COM1 SETyyddd.SKV SKELVANE.INI loginfo.txt SIGTERM "EXIT STATUS" dialout; do
  grep -q "$word" <<<"$manual" || fail "the manual page does not mention $word"
done
warnings=$(man --warnings skelvane 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "man warns: $warnings"
head -n 12 <<<"$manual"

work=$(mktemp -d /tmp/skelvane-package-check.XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  nspawn_stop
}
trap cleanup EXIT

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
lines_at_least() {  # file, count
  [ -f "$1" ] && [ "$(wc -l <"$1")" -ge "$2" ]
}
has_slots() {  # a day file with station data: its empty cells are blank lines
  local f
  for f in "$1"/SET*.SKV; do
    [ -f "$f" ] && [ "$(grep -c '^-\{0,1\}[0-9]' "$f")" -ge 4 ] && return 0
  done
  return 1
}

step "the installed demo: program and simulators from /usr/bin under Xvfb"
skelvane-demo --headless --seconds 20 --dir "$work/demo" | tee "$work/demo.out"
grep -q "ended on SIGTERM with status 0" "$work/demo.out" || fail "the demo's program did not end cleanly"
has_slots "$work/demo" || fail "the demo wrote no day file: the station was not found"

step "the menu's launcher: data directory, ports file, log"
home=$work/home
mkdir -p "$home/.config/skelvane"
skelvane-station-sim --interval-ms 500 --log "$work/records.txt" >"$work/station.out" 2>"$work/station.err" &
pids+=($!)
wait_for 10 grep -q /dev/ "$work/station.out" || fail "the station simulator did not start"
station=$(head -n 1 "$work/station.out")
echo "not a serial line" >"$work/plain-file"
cat >"$home/.config/skelvane/ports" <<EOF
# written by package-check
COM1 = $station
COM2=$work/plain-file
EOF
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/xvfb.display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/xvfb.display" || fail "Xvfb did not start"
display=:$(head -n 1 "$work/xvfb.display")
# As from the menu: no terminal, a clean environment, no COM variables.
env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$display" \
  /usr/libexec/skelvane/skelvane-start </dev/null >/dev/null 2>&1 &
program=$!
data=$home/.local/share/skelvane
wait_for 10 test -d "$data" || fail "the launcher made no data directory"
# Ten records after the start: the station search takes two seconds.
wait_for 60 lines_at_least "$work/records.txt" 10 || fail "the station sent nothing"
kill -0 "$program" || fail "the program ended by itself: $(cat "$data/skelvane.log")"
xwd -display "$display" -root -silent | convert xwd:- "png:$work/launcher.png" || true
kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status on SIGTERM"
echo "data directory $data:"
ls -l "$data"
echo "skelvane.log:"
sed 's/^/  /' "$data/skelvane.log"
has_slots "$data" || fail "no day file in the data directory: the station was not found"
grep -qx "skelvane: COM2 ($work/plain-file): not a terminal device" "$data/skelvane.log" \
  || fail "the unusable COM2 is not named in the log"
echo "screenshot: $work/launcher.png"

step "the service: unit, user, and skelvaned as that user with the simulators"
for f in /usr/bin/skelvaned /lib/systemd/system/skelvane.service /usr/lib/sysusers.d/skelvane.conf \
         /usr/share/man/man8/skelvaned.8.gz; do
  [ -e "$f" ] || fail "not installed: $f"
done
systemd-analyze verify /lib/systemd/system/skelvane.service || fail "systemd-analyze verify refuses the unit"
[ ! -e /etc/systemd/system/multi-user.target.wants/skelvane.service ] || fail "the service was enabled at install"
getent passwd skelvane >/dev/null || fail "no user skelvane"
[ "$(getent passwd skelvane | cut -d: -f6)" = /var/lib/skelvane ] || fail "skelvane's home: $(getent passwd skelvane)"
id -nG skelvane | tr ' ' '\n' | grep -qx dialout || fail "skelvane is not in dialout: $(id -nG skelvane)"
! ldd /usr/bin/skelvaned | grep -Ei 'libX|fltk' || fail "skelvaned links an X or FLTK library"
MANWIDTH=80 man skelvaned 2>/dev/null | col -b | grep -q "journalctl -u skelvane -f" || fail "man skelvaned"
# As the unit runs it: the state directory as the working directory, the user's own.
state=/var/lib/skelvane
mkdir -p "$state"
chown skelvane:skelvane "$state"
printf '[Skelvane]\nCallsign=N0CALL-13\nUnprotoPath=WIDE2-1\nLatitude=4903.50N\nLongitude=07201.75W\n' \
  >"$state/SKELVANE.INI"
chown skelvane:skelvane "$state/SKELVANE.INI"
skelvane-station-sim --interval-ms 150 --speed 20 >"$work/svc-station.out" 2>/dev/null &
pids+=($!)
skelvane-tnc-sim --record "$work/svc-tnc.bin" --monitor "$work/svc-air.txt" >"$work/svc-tnc.out" 2>/dev/null &
pids+=($!)
wait_for 10 grep -q /dev/ "$work/svc-station.out" || fail "the station simulator did not start"
wait_for 10 grep -q /dev/ "$work/svc-tnc.out" || fail "the TNC simulator did not start"
# The simulators' pseudo-terminals are root's: handed to the service's user, as udev
# hands a serial adapter to dialout.
svc_station=$(head -n 1 "$work/svc-station.out")
svc_tnc=$(head -n 1 "$work/svc-tnc.out")
chown skelvane "$svc_station" "$svc_tnc"
printf 'COM1=%s\nCOM2=%s\n' "$svc_station" "$svc_tnc" >"$work/svc-ports"
chmod 644 "$work/svc-ports"
chmod 755 "$work"
(cd "$state" && exec setpriv --reuid=skelvane --regid=skelvane --init-groups \
  env -i PATH=/usr/bin:/bin skelvaned --ports "$work/svc-ports") \
  2>"$work/skelvaned.err" &
service=$!
wait_for 60 lines_at_least "$work/svc-air.txt" 2 || fail "nothing went on the air: $(cat "$work/skelvaned.err")"
kill -TERM "$service"
status=0
wait "$service" || status=$?
sed 's/^/  /' "$work/skelvaned.err"
[ "$status" -eq 0 ] || fail "skelvaned ended with status $status on SIGTERM"
grep -q "found the weather station on COM1" "$work/skelvaned.err" || fail "skelvaned did not say it found the station"
has_slots "$state" || fail "skelvaned wrote no day file"
[ "$(stat -c %U "$state"/SET*.SKV | sort -u)" = skelvane ] || fail "the day file is not skelvane's"
sed 's/^/  on the air: /' "$work/svc-air.txt"
rm -rf "$state"

step "remove it"
mapfile -t files < <(dpkg-query -L skelvane)
dpkg -r skelvane >/dev/null
# Its maintainer scripts stay until the purge, which removes what an enable made.
status=$(dpkg-query -W -f='${Status}' skelvane 2>/dev/null || true)
[ "$status" = "deinstall ok config-files" ] || fail "after the removal, known to dpkg as: $status"
dpkg --purge skelvane >/dev/null
status=$(dpkg-query -W -f='${Status}' skelvane 2>/dev/null || true)
case $status in *not-installed* | "") ;; *) fail "still known to dpkg as: $status" ;; esac
left=0
# A directory is not the package's own, even one reached through a link: on a merged
# /usr, /lib (where the unit goes) is the system's link to usr/lib.
for f in "${files[@]}"; do
  if { [ -f "$f" ] || [ -L "$f" ]; } && [ ! -d "$f" ]; then echo "left behind: $f"; left=1; fi
done
[ "$left" -eq 0 ] || fail "files were left behind"
[ ! -e /usr/libexec/skelvane ] || fail "/usr/libexec/skelvane was left behind"
echo "removed: none of its ${#files[@]} paths is left"

# What the maintainer scripts do to the service, where systemd runs it. $1: the package.
systemd_lifecycle() {
  local deb=$1 name version upgrade unit=skelvane.service
  local link=/etc/systemd/system/multi-user.target.wants/skelvane.service
  name=$(basename "$deb")
  # The upgrade: the same package under a higher version.
  version=$(dpkg-deb --field "$deb" Version)
  rm -rf "$work/upgrade" && dpkg-deb -R "$deb" "$work/upgrade"
  sed -i "s/^Version: .*/Version: $version+1/" "$work/upgrade/DEBIAN/control"
  upgrade=skelvane_$version+1.deb
  dpkg-deb -b "$work/upgrade" "$work/$upgrade" >/dev/null
  nspawn_boot package-check
  cp "$deb" "$work/$upgrade" "$nspawn_root/root/"
  inside apt-get update -q >/dev/null
  inside apt-get install -y -q "/root/$name" >"$work/nspawn-apt.log" 2>&1 || fail "apt-get: $(tail -n 20 "$work/nspawn-apt.log")"
  [ "$(inside systemctl is-enabled $unit || true)" = disabled ] || fail "the service was enabled at install"
  [ "$(inside systemctl is-active $unit || true)" = inactive ] || fail "the service was started at install"
  running() { [ "$(inside systemctl is-active $unit || true)" = active ]; }
  main_pid() { inside systemctl show -p MainPID --value $unit; }

  inside systemctl enable --now $unit || fail "systemctl enable --now: $(inside journalctl -u skelvane --no-pager | tail)"
  nspawn_wait_for 20 running || fail "the service did not start: $(inside journalctl -u skelvane --no-pager | tail)"
  local before after exe
  before=$(main_pid)
  # No ports file: no port opened, and said so.
  inside journalctl -u skelvane -o cat | grep -q "^skelvaned: cannot read the ports file /etc/skelvane/ports .*: opening no COM port" \
    || fail "no ports file, and the journal does not say so: $(inside journalctl -u skelvane --no-pager | tail)"
  inside sh -c 'echo "the operator'\''s" >/var/lib/skelvane/kept.txt'
  echo "enabled and running as process $before; upgrade to $version+1"
  inside apt-get install -y -q "/root/$upgrade" >>"$work/nspawn-apt.log" 2>&1 || fail "the upgrade: $(tail -n 20 "$work/nspawn-apt.log")"
  nspawn_wait_for 20 running || fail "not running after the upgrade: $(inside journalctl -u skelvane --no-pager | tail)"
  after=$(main_pid)
  [ "$after" != "$before" ] || fail "the upgrade left the old process $before running"
  # The new program, not a deleted one (from within a chroot the path may have a prefix).
  exe=$(inside readlink "/proc/$after/exe")
  case $exe in */usr/bin/skelvaned) ;; *) fail "process $after does not run the installed program: $exe" ;; esac
  [ "$(inside systemctl is-enabled $unit)" = enabled ] || fail "the upgrade disabled the service"
  echo "restarted by the upgrade: process $after"

  inside apt-get remove -y -q skelvane >>"$work/nspawn-apt.log" 2>&1 || fail "apt-get remove: $(tail -n 20 "$work/nspawn-apt.log")"
  ! running || fail "the service runs on after the removal"
  ! inside test -e "/proc/$after" || fail "process $after runs on after the removal: $(inside cat "/proc/$after/cmdline" | tr '\0' ' ')"
  inside dpkg-query -W -f='${Status}\n' skelvane | grep -qx "deinstall ok config-files" \
    || fail "after the removal: $(inside dpkg-query -W -f='${Status}' skelvane)"
  inside test -s /var/lib/skelvane/kept.txt || fail "the removal took the service's data"
  inside getent passwd skelvane >/dev/null || fail "the removal took the user skelvane"
  # As Debian keeps them: a reinstall finds the service enabled again.
  inside test -L $link || fail "the removal took the enable link"
  echo "removed: the service stopped; data, user and enable link kept"

  inside apt-get purge -y -q skelvane >>"$work/nspawn-apt.log" 2>&1 || fail "apt-get purge: $(tail -n 20 "$work/nspawn-apt.log")"
  ! inside test -L $link || fail "the purge left the enable link $link"
  [ -z "$(inside systemctl list-unit-files --no-legend $unit)" ] || fail "systemd still knows $unit"
  case $(inside dpkg-query -W -f='${Status}' skelvane 2>/dev/null || true) in *not-installed* | "") ;; *) fail "still known to dpkg after the purge" ;; esac
  inside test -s /var/lib/skelvane/kept.txt || fail "the purge took the service's data"
  inside getent passwd skelvane >/dev/null || fail "the purge took the user skelvane"
  echo "purged: the enable link is gone; data and user kept"
  echo "the service's journal:"
  inside journalctl -u skelvane --no-pager -o cat | sed 's/^/  /'
  nspawn_stop
}

step "under systemd: install, upgrade, remove and purge"
systemd_lifecycle "$deb"

echo
echo "package-check: ok ($(basename "$deb"))"
