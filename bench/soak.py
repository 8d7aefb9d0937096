#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A week of running, fast: does anything grow after the first day?

Starts a private Xvfb, the station simulator on COM1 with a fast clock, the TNC simulator
on COM2 (COM3 and COM4 absent) and the real program in a scratch directory with a profile
that matches the TNC. The station sends one record per simulated minute; its clock runs
SPEED times faster than real time (default 600: a simulated day in 2.4 minutes, the week
in under 17). Every simulated hour the program is measured from outside through /proc:
resident memory, heap, open descriptors and CPU time. The table goes to standard output,
then one line per day and the verdict: days 2 to 7 must not rise above the end of day 1.

With --tnc-flood LEN the TNC answers only at 9600 bits per second and sends traffic
lines of LEN characters all the time at that rate, as on a busy channel.

    bench/soak.py [--build DIR] [--days N] [--speed N] [--slack-kb KB] [--tnc-flood LEN] [--keep]
"""
import argparse
import os
import shutil
import signal
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from footprint import INI, Processes, cpu_seconds, first_line, heap_kb, open_fds, start_xvfb, status_kb  # noqa: E402


def station_clock(log_path):
    """(day, minute) of the last record the station sent, from its log."""
    try:
        with open(log_path, "rb") as f:
            f.seek(0, os.SEEK_END)
            f.seek(max(0, f.tell() - 200))
            lines = f.read().decode("ascii", "replace").split("\n")
    except FileNotFoundError:
        return None
    for line in reversed(lines):
        line = line.strip()
        if len(line) == 42 and line.startswith("!!"):
            return int(line[34:38], 16), int(line[38:42], 16)
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(here, "..", "build"), help="build directory")
    ap.add_argument("--days", type=int, default=7, help="simulated days (default 7)")
    ap.add_argument("--speed", type=int, default=600, help="station clock speed-up (default 600)")
    ap.add_argument("--slack-kb", type=int, default=256,
                    help="resident growth after day 1 still counted as flat (default 256 kB)")
    ap.add_argument("--tnc-flood", type=int, default=0, metavar="LEN", help="a TNC flooding at 9600 bit/s")
    ap.add_argument("--keep", action="store_true", help="keep the scratch directory")
    args = ap.parse_args()
    if args.days < 2:
        sys.exit("soak: --days must be 2 or more (day 1 is the baseline)")
    build = os.path.abspath(args.build)
    for tool in ("skelvane", "tools/skelvane-station-sim", "tools/skelvane-tnc-sim"):
        if not os.access(os.path.join(build, tool), os.X_OK):
            sys.exit(f"soak: no {tool} in {build}; build it first")

    work = tempfile.mkdtemp(prefix="skelvane-soak-")
    procs = Processes()
    rows = []
    try:
        env = dict(os.environ)
        env["DISPLAY"] = start_xvfb(procs, work)
        interval_ms = max(1, round(60000 / args.speed))
        station_log = os.path.join(work, "station.log")
        out = os.path.join(work, "station.out")
        with open(out, "w") as o, open(os.path.join(work, "station.err"), "w") as err:
            s = procs.start([os.path.join(build, "tools", "skelvane-station-sim"), "--interval-ms",
                             str(interval_ms), "--speed", str(args.speed), "--log", station_log],
                            stdout=o, stderr=err)
        env["SKELVANE_COM1"] = first_line(out, s)
        out = os.path.join(work, "tnc.out")
        with open(out, "w") as o, open(os.path.join(work, "tnc.err"), "w") as err:
            t = procs.start([os.path.join(build, "tools", "skelvane-tnc-sim"), "--mycall", "N0CALL",
                             "--unproto", "APRS via WIDE2-2", "--monitor", os.path.join(work, "on-air.txt"),
                             "--btext", "/000000/4903.50N/07201.75W_Skelvane soak"] +
                            (["--baud", "9600", "--flood", str(args.tnc_flood)] if args.tnc_flood else []),
                            stdout=o, stderr=err)
        env["SKELVANE_COM2"] = first_line(out, t)
        env["SKELVANE_COM3"] = os.path.join(work, "no-such-com3")
        env["SKELVANE_COM4"] = os.path.join(work, "no-such-com4")
        home = os.path.join(work, "run")
        os.mkdir(home)
        with open(os.path.join(home, "SKELVANE.INI"), "w") as f:
            f.write(INI)
        program = procs.start([os.path.join(build, "skelvane")], cwd=home, env=env,
                              stderr=open(os.path.join(work, "program.err"), "w"))
        pid = program.pid

        first = None
        last_hour = -1
        real0 = time.monotonic()
        flood = f", TNC flooding with {args.tnc_flood}-character lines at 9600 bit/s" if args.tnc_flood else ""
        print(f"soak: {args.days} simulated days at {args.speed}x, one record per simulated minute{flood}; "
              f"scratch {work}", flush=True)
        print(f"{'day':>3} {'hour':>4} {'real s':>7} {'RSS kB':>7} {'heap kB':>7} {'fds':>4} {'CPU s':>7}")
        while True:
            if program.poll() is not None:
                raise RuntimeError(f"the program ended by itself (status {program.returncode}); see {work}")
            clock = station_clock(station_log)
            if clock:
                if first is None:
                    first = clock
                # Simulated hours since the first record.
                hours = ((clock[0] - first[0]) % 366 * 1440 + clock[1] - first[1]) // 60
                if hours != last_hour:
                    last_hour = hours
                    row = {"hour": hours, "real": time.monotonic() - real0, "rss": status_kb(pid, "VmRSS"),
                           "heap": heap_kb(pid), "fds": open_fds(pid), "cpu": cpu_seconds(pid)}
                    rows.append(row)
                    print(f"{hours // 24 + 1:3} {hours % 24:4} {row['real']:7.0f} {row['rss']:7} {row['heap']:7} "
                          f"{row['fds']:4} {row['cpu']:7.2f}", flush=True)
                    if hours >= args.days * 24:
                        break
            time.sleep(0.2)

        t0 = time.monotonic()
        program.send_signal(signal.SIGTERM)
        status = program.wait(30)
        exit_ms = (time.monotonic() - t0) * 1000
        days_files = sorted(n for n in os.listdir(home) if n.endswith(".SKV"))
        on_air = sum(1 for _ in open(os.path.join(work, "on-air.txt")))
    finally:
        procs.stop()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    print(f"\n{'day':>3} {'RSS min':>8} {'RSS max':>8} {'heap max':>8} {'fds min':>7} {'fds max':>7} {'CPU s/day':>9}")
    by_day = {}
    for r in rows:
        by_day.setdefault(min(r["hour"] // 24 + 1, args.days), []).append(r)
    cpu_prev = rows[0]["cpu"]
    for day, rs in sorted(by_day.items()):
        print(f"{day:3} {min(r['rss'] for r in rs):8} {max(r['rss'] for r in rs):8} {max(r['heap'] for r in rs):8} "
              f"{min(r['fds'] for r in rs):7} {max(r['fds'] for r in rs):7} {rs[-1]['cpu'] - cpu_prev:9.2f}")
        cpu_prev = rs[-1]["cpu"]

    end_day1 = [r for r in rows if r["hour"] <= 24][-1]
    later = [r for r in rows if r["hour"] > 24]
    rss_growth = max(r["rss"] for r in later) - end_day1["rss"]
    heap_growth = max(r["heap"] for r in later) - end_day1["heap"]
    # A save holds a descriptor for a moment: a day's level is its median.
    day1_fds = statistics.median(r["fds"] for r in rows if 12 <= r["hour"] <= 24)
    fds_growth = max(statistics.median(r["fds"] for r in rs) for day, rs in by_day.items() if day > 1) - day1_fds
    print(f"\nafter day 1: resident {rss_growth:+} kB, heap {heap_growth:+} kB, descriptors {fds_growth:+g} "
          f"(flat within {args.slack_kb} kB)")
    print(f"SIGTERM to exit {exit_ms:.0f} ms, exit status {status}; {len(days_files)} day files; "
          f"{on_air} frames on the air")
    flat = rss_growth <= args.slack_kb and heap_growth <= args.slack_kb and fds_growth <= 0
    print("verdict: " + ("nothing grows after the first day" if flat else "GROWTH after the first day"))
    sys.exit(0 if flat and status == 0 else 1)


if __name__ == "__main__":
    main()
