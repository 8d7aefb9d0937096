# SPDX-License-Identifier: GPL-3.0-or-later
# A booted Debian 12 with a real systemd in a container, for the checks that need one
# on a machine whose own init need not be systemd (sourced by systemd-check.sh and
# package-check.sh, as root). nspawn_boot makes the root once with debootstrap, keeps
# it in $SKELVANE_NSPAWN_CACHE (default /var/cache/skelvane-systemd-check) and boots a
# fresh copy of it; `inside CMD...` then runs a command in the container, whose root is
# $nspawn_root. nspawn_stop powers it off and removes the copy (KEEP=1 keeps it).
# The caller defines fail and step.

nspawn=
nspawn_work=
nspawn_wait_for() {  # seconds, command...: until the command succeeds
  local end=$((SECONDS + $1))
  shift
  until "$@"; do ((SECONDS < end)) || return 1; sleep 0.5; done
}

# $1: what the copy is for, a word of the machine's name.
nspawn_boot() {
  command -v systemd-nspawn >/dev/null && command -v debootstrap >/dev/null \
    || apt-get install -y -q --no-install-recommends systemd-container debootstrap >/dev/null
  # A private mount namespace (a fresh chroot) may have no /sys; nspawn needs it and
  # the cgroup tree under it.
  mountpoint -q /sys || mount -t sysfs sysfs /sys
  [ -n "$(ls -A /sys/fs/cgroup 2>/dev/null)" ] || mount -t cgroup2 cgroup2 /sys/fs/cgroup
  local cache=${SKELVANE_NSPAWN_CACHE:-/var/cache/skelvane-systemd-check}
  local base=$cache/bookworm
  if [ ! -x "$base/usr/lib/systemd/systemd" ]; then
    step "a Debian 12 root with systemd (once, a few minutes)"
    rm -rf "$base.part"
    mkdir -p "$cache"
    debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus bookworm "$base.part" \
      http://deb.debian.org/debian >"$cache/debootstrap.log" 2>&1 || fail "debootstrap: see $cache/debootstrap.log"
    mv "$base.part" "$base"
  fi
  nspawn_work=$(mktemp -d "/var/tmp/skelvane-$1.XXXXXX")
  nspawn_root=$nspawn_work/root
  local machine=skelvane-$1-$$
  cp -a "$base" "$nspawn_root"
  echo "$machine" >"$nspawn_root/etc/hostname"
  cp /etc/resolv.conf "$nspawn_root/etc/resolv.conf"
  local run=()
  if ! mountpoint -q /; then
    # In a chroot "/" is no mount point, which nspawn cannot make a slave of: it runs in
    # a mount namespace of its own whose root is a bind mount of this one.
    mkdir -p /run/skelvane-nspawn-root
    run=(unshare --mount --propagation unchanged sh -c
         'mount --rbind / /run/skelvane-nspawn-root && mount --make-rprivate /run/skelvane-nspawn-root && cd /run/skelvane-nspawn-root && exec chroot . "$@"' sh)
  fi
  # No machined on a host without systemd: nothing to register with. The host's network
  # is shared, so apt-get inside reaches the archive. The container's systemd puts a
  # unit's IP filter (IPAddressDeny=) in place with bpf(), which nspawn's own system
  # call filter refuses unless allowed: without it the filter is silently not there.
  "${run[@]}" systemd-nspawn -q -D "$nspawn_root" -M "$machine" --register=no --keep-unit -b --console=pipe \
    --system-call-filter=bpf \
    >"$nspawn_work/boot.log" 2>&1 </dev/null &
  nspawn=$!
  nspawn_wait_for 30 nspawn_leader >/dev/null || fail "the container did not start: $(tail -n 20 "$nspawn_work/boot.log")"
  nspawn_pid1=$(nspawn_leader)
  nspawn_wait_for 60 nspawn_booted || fail "the container's systemd did not come up: $(inside systemctl is-system-running 2>&1)"
  echo "systemd in the container: $(inside systemctl is-system-running) ($(inside systemctl --version | head -n 1))"
  inside systemctl --failed --no-pager --no-legend || true
}

# The container's PID 1 is nspawn's child once that child runs systemd.
nspawn_leader() {
  local child
  child=$(awk '{print $1}' "/proc/$nspawn/task/$nspawn/children" 2>/dev/null) || return 1
  [ -n "$child" ] && [ "$(cat "/proc/$child/comm" 2>/dev/null)" = systemd ] && echo "$child"
}
# The target's root too: from within a chroot entering its mount namespace keeps ours.
inside() { nsenter -t "$nspawn_pid1" -a -r -w "$@"; }
nspawn_booted() { case $(inside systemctl is-system-running 2>/dev/null) in running | degraded) return 0 ;; esac; return 1; }

nspawn_stop() {
  if [ -n "$nspawn" ] && kill -0 "$nspawn" 2>/dev/null; then
    kill -TERM "$nspawn" 2>/dev/null || true   # nspawn asks the container's systemd to power off
    for _ in $(seq 60); do kill -0 "$nspawn" 2>/dev/null || break; sleep 0.5; done
    kill -KILL "$nspawn" 2>/dev/null || true
  fi
  nspawn=
  [ -n "$nspawn_work" ] || return 0
  if [ -n "${KEEP:-}" ]; then echo "kept: $nspawn_work"; else rm -rf "$nspawn_work"; fi
  nspawn_work=
}
