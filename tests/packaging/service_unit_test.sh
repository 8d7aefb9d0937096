#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The service's unit: systemd accepts it, it is hardened to a low exposure, and it runs
# the service the way the service expects (notify, watchdog, its own user and state
# directory); it reaches the loopback only, and the drop-in that lets it reach an
# APRS-IS server opens the IP filter and nothing else.
# Usage: service_unit_test.sh UNIT SKELVANED APRS_IS_DROPIN
set -euo pipefail
unit=$1
program=$2
dropin=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "service_unit_test: FAILED: $*" >&2; exit 1; }

# The built program in place of the installed one, which verify wants to exist.
sed "s|/usr/bin/skelvaned|$program|" "$unit" >"$work/skelvane.service"
systemd-analyze verify --man=no "$work/skelvane.service" || fail "systemd-analyze verify refuses the unit"

for line in Type=notify NotifyAccess=main WatchdogSec=30s Restart=on-failure User=skelvane \
            SupplementaryGroups=dialout StateDirectory=skelvane WorkingDirectory=%S/skelvane \
            NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes DevicePolicy=closed \
            "ExecStart=/usr/bin/skelvaned --ports /etc/skelvane/ports"; do
  grep -qx "$line" "$unit" || fail "the unit lacks $line"
done
# Serial devices and pseudo-terminals are the only devices it may open beyond the
# standard pseudo-devices.
allowed=$(sed -n 's/^DeviceAllow=//p' "$unit" | awk '{print $1}' | sort | tr '\n' ' ')
[ "$allowed" = "/dev/ptmx char-pts char-ttyACM char-ttyAMA char-ttyS char-ttyUSB " ] \
  || fail "devices allowed: $allowed"
# A device group is found when the unit starts, and only once its driver is loaded: the
# drivers of the groups a USB adapter brings are loaded before the unit starts.
deps() { sed -n "s/^$1=//p" "$unit" | tr ' ' '\n'; }
for group_driver in ttyUSB:usbserial ttyACM:cdc_acm; do
  group=${group_driver%%:*}
  loader=modprobe@${group_driver#*:}.service
  grep -qx "DeviceAllow=char-$group rw" "$unit" || fail "the unit does not allow char-$group"
  deps Wants | grep -qx "$loader" && deps After | grep -qx "$loader" \
    || fail "char-$group is allowed, but its driver is not loaded before the unit starts ($loader)"
done
grep -q '^\[Install\]' "$unit" && grep -qx 'WantedBy=multi-user.target' "$unit" || fail "no WantedBy"

# The exposure systemd gives it, against a unit that only starts the same program.
printf '[Service]\nExecStart=%s\n' "$program" >"$work/bare.service"
exposure() { systemd-analyze security --offline=yes "$1" 2>/dev/null | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p'; }
hardened=$(exposure "$work/skelvane.service")
bare=$(exposure "$work/bare.service")
echo "exposure: $bare without hardening, $hardened with the unit's"
[ -n "$hardened" ] && [ -n "$bare" ] || fail "no exposure level"
awk -v h="$hardened" -v b="$bare" 'BEGIN { exit !(h < 1.5 && h < b) }' || fail "exposure $hardened is too high"

# The network: the loopback only (a KISS TNC on this computer, the page at 127.0.0.1).
[ "$(grep '^IPAddress' "$unit" | tr '\n' ' ')" = "IPAddressAllow=localhost IPAddressDeny=any " ] \
  || fail "the unit's IP filter is not loopback-only: $(grep '^IPAddress' "$unit" | tr '\n' ' ')"
# The APRS-IS drop-in, beside the unit as under /etc/systemd/system/skelvane.service.d/:
# one setting, which systemd takes, and the unit stays as hardened but for it.
settings=$(grep -v '^#' "$dropin" | grep -v '^$' | tr '\n' ' ')
[ "$settings" = "[Service] IPAddressAllow=any " ] || fail "the APRS-IS drop-in sets more than the IP filter: $settings"
mkdir "$work/skelvane.service.d"
cp "$dropin" "$work/skelvane.service.d/aprs-is.conf"
systemd-analyze verify --man=no "$work/skelvane.service" || fail "systemd-analyze verify refuses the unit with the APRS-IS drop-in"
systemd-analyze security --offline=yes "$work/skelvane.service" 2>/dev/null | grep -q 'IPAddressDeny=.*non-localhost' \
  || fail "systemd does not see the APRS-IS drop-in's IP filter"
opened=$(exposure "$work/skelvane.service")
echo "exposure: $opened with the APRS-IS drop-in"
awk -v o="$opened" -v h="$hardened" 'BEGIN { exit !(o < 1.5 && o - h <= 0.1) }' \
  || fail "exposure $opened with the APRS-IS drop-in is too high"
echo "service_unit_test: ok"
