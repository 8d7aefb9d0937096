#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-program footprint of Skelvane beside the toolkit's floor.

Each run starts a private Xvfb, then either the real program (station simulator at one
record a second on COM1, TNC simulator on COM2, COM3 and COM4 absent, in a scratch
directory with a profile matching the TNC) or the bare FLTK window, or the program again
logged in to the tests' APRS-IS server (skelvane-aprs-is-sim on the loopback, a keepalive
every 20 s), or the program publishing to a Mosquitto broker on the loopback that the run
starts, lets it settle, and measures it from outside through /proc for a fixed
window of time. Every figure is the median of the runs; the budgets of the APRS-IS client
and the MQTT client are printed beside their figures.

    bench/footprint.py [--build DIR] [--runs N] [--settle S] [--seconds S]
"""
import argparse
import math
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024
TICKS = os.sysconf("SC_CLK_TCK")


def read(path):
    with open(path) as f:
        return f.read()


def status_kb(pid, key):
    for line in read(f"/proc/{pid}/status").splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    # utime and stime are fields 14 and 15; the command name may hold spaces.
    fields = read(f"/proc/{pid}/stat").rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def context_switches(pid):
    vol = invol = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        for line in read(f"/proc/{pid}/task/{tid}/status").splitlines():
            if line.startswith("voluntary_ctxt_switches:"):
                vol += int(line.split()[1])
            elif line.startswith("nonvoluntary_ctxt_switches:"):
                invol += int(line.split()[1])
    return vol, invol


def heap_kb(pid):
    """Resident kB of the brk heap: where small allocations live."""
    total, in_heap = 0, False
    for line in read(f"/proc/{pid}/smaps").splitlines():
        if line[:1].isdigit() or line[:1] in "abcdef":
            in_heap = line.rstrip().endswith("[heap]")
        elif in_heap and line.startswith("Rss:"):
            total += int(line.split()[1])
    return total


def open_fds(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


class Processes:
    """Everything one run started, stopped in reverse order."""

    def __init__(self):
        self.procs = []

    def start(self, args, **kw):
        p = subprocess.Popen(args, **kw)
        self.procs.append(p)
        return p

    def stop(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        self.procs = []


def first_line(path, proc, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            line = read(path).split("\n", 1)[0].strip()
            if line:
                return line
        except FileNotFoundError:
            pass
        if proc.poll() is not None:
            break
        time.sleep(0.02)
    raise RuntimeError(f"no first line in {path}")


def start_xvfb(procs, work):
    shown = os.path.join(work, "xvfb.display")
    with open(shown, "w") as out, open(os.path.join(work, "xvfb.log"), "w") as log:
        x = procs.start(["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "800x600x24",
                         "-nolisten", "tcp"], pass_fds=(out.fileno(),), stderr=log)
    return ":" + first_line(shown, x)


APRS_IS = "skelvane+aprs-is"
MQTT = "skelvane+mqtt"

INI = """[Skelvane]
Callsign=N0CALL
UnprotoPath=WIDE2-2
Latitude=4903.50N
Longitude=07201.75W
PersonalBeacon=Skelvane footprint
PositInterval=5
BeaconInterval=10
"""


KEEPALIVE_S = 20  # as the real APRS-IS servers send them


def add_aprs_is(procs, build, work):
    """The tests' APRS-IS server on an ephemeral loopback port, and the profile's keys
    for it: N0CALL's passcode, a verified login, one connection kept open."""
    out = os.path.join(work, "aprs-is.out")
    with open(out, "w") as o, open(os.path.join(work, "aprs-is.log"), "w") as log:
        sim = procs.start([os.path.join(build, "tools", "skelvane-aprs-is-sim"), "--keepalive", str(KEEPALIVE_S),
                           "--record", os.path.join(work, "aprs-is.record")], stdout=o, stderr=log)
    port = int(first_line(out, sim))
    with open(os.path.join(work, "SKELVANE.INI"), "a") as f:
        f.write(f"AprsIsServer=127.0.0.1:{port}\nAprsIsPasscode=13023\n")


def check_aprs_is(subject, said):
    if "verified by SKELSIM" not in said or ": lost" in said:
        raise RuntimeError(f"{subject} did not stay logged in to APRS-IS: {said}")


def aprs_is_budget(seconds, wakeups, program):
    """At most 100 kB more, and one wake-up a keepalive, as many as can fall in the
    measured time; wakeups names the figure that counts them."""
    keepalives = math.ceil(seconds / KEEPALIVE_S)
    return {
        "resident (kB)": (f"above the {program} without it at most", 100),
        wakeups: (f"above the {program} without it at most",
                  f"{keepalives / seconds:.3f} ({keepalives} keepalive{'' if keepalives == 1 else 's'} in {seconds:g} s)"),
    }


def start_broker(procs, work):
    """Debian's broker on a free loopback port, with a configuration of the run's own."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    conf = os.path.join(work, "broker.conf")
    with open(conf, "w") as f:
        f.write(f"user root\npersistence false\nlistener {port} 127.0.0.1\nallow_anonymous true\n")
    procs.start(["/usr/sbin/mosquitto", "-c", conf], stderr=subprocess.DEVNULL)
    for _ in range(100):
        with socket.socket() as s:
            if s.connect_ex(("127.0.0.1", port)) == 0:
                return port
        time.sleep(0.1)
    raise RuntimeError("the broker did not start")
def mqtt_budget(wakeups, program):
    """At most 0.5 MB more, and no wake-up beyond the keepalive's ping every 60 s and
    its answer; wakeups names the figure that counts them."""
    return {
        "resident (kB)": (f"above the {program} without it at most", 512),
        wakeups: (f"above the {program} without it at most", 0.05),
    }


def check_mqtt(subject, said):
    if ": connected; publishing under" not in said or ": lost" in said:
        raise RuntimeError(f"{subject} did not stay connected to its broker: {said}")


def start_simulators(procs, build, work, speed=1):
    env = {}
    out = os.path.join(work, "station.out")
    with open(out, "w") as o, open(os.path.join(work, "station.log"), "w") as log:
        s = procs.start([os.path.join(build, "tools", "skelvane-station-sim"), "--interval-ms", "1000",
                         "--speed", str(speed)],
                        stdout=o, stderr=log)
    env["SKELVANE_COM1"] = first_line(out, s)
    out = os.path.join(work, "tnc.out")
    with open(out, "w") as o, open(os.path.join(work, "tnc.log"), "w") as log:
        t = procs.start([os.path.join(build, "tools", "skelvane-tnc-sim"), "--mycall", "N0CALL",
                         "--unproto", "APRS via WIDE2-2",
                         "--monitor", os.path.join(work, "on-air.txt"),
                         "--btext", "/000000/4903.50N/07201.75W_Skelvane footprint"],
                        stdout=o, stderr=log)
    env["SKELVANE_COM2"] = first_line(out, t)
    env["SKELVANE_COM3"] = os.path.join(work, "no-such-com3")
    env["SKELVANE_COM4"] = os.path.join(work, "no-such-com4")
    with open(os.path.join(work, "SKELVANE.INI"), "w") as f:
        f.write(INI)
    return env


def one_run(subject, build, settle, seconds):
    work = tempfile.mkdtemp(prefix="skelvane-footprint-")
    procs = Processes()
    try:
        env = dict(os.environ)
        env["DISPLAY"] = start_xvfb(procs, work)
        if subject in ("skelvane", APRS_IS, MQTT):
            env.update(start_simulators(procs, build, work))
            if subject == APRS_IS:
                add_aprs_is(procs, build, work)
            if subject == MQTT:
                with open(os.path.join(work, "SKELVANE.INI"), "a") as f:
                    f.write(f"MqttBroker=127.0.0.1:{start_broker(procs, work)}\n")
            program = os.path.join(build, "skelvane")
        else:
            program = os.path.join(build, "bench", "skelvane-bare-window")
        probe = procs.start([os.path.join(build, "bench", "skelvane-map-probe"), program],
                            cwd=work, env=env, stdout=subprocess.PIPE, text=True,
                            stderr=open(os.path.join(work, "program.log"), "w"))
        pid = int(probe.stdout.readline().split()[1])
        mapped = probe.stdout.readline().split()
        if len(mapped) != 2:
            raise RuntimeError(f"{subject}: no window was mapped (see {work})")
        mapped_ms = float(mapped[1])
        time.sleep(settle)

        cpu0, (vol0, invol0), t0 = cpu_seconds(pid), context_switches(pid), time.monotonic()
        rss = []
        while time.monotonic() - t0 < seconds:
            rss.append(status_kb(pid, "VmRSS"))
            time.sleep(1)
        elapsed = time.monotonic() - t0
        cpu1, (vol1, invol1) = cpu_seconds(pid), context_switches(pid)
        figures = {
            "resident (kB)": statistics.median(rss),
            "resident peak (kB)": status_kb(pid, "VmHWM"),
            "heap resident (kB)": heap_kb(pid),
            "anonymous resident (kB)": status_kb(pid, "RssAnon"),
            f"CPU (s per {seconds:g} s)": cpu1 - cpu0,
            "voluntary switches /s": (vol1 - vol0) / elapsed,
            "involuntary switches /s": (invol1 - invol0) / elapsed,
            "open descriptors": open_fds(pid),
            "exec to mapped window (ms)": mapped_ms,
        }
        if subject == APRS_IS:
            check_aprs_is(subject, read(os.path.join(work, "program.log")))
        if subject == MQTT:
            check_mqtt(subject, read(os.path.join(work, "program.log")))
        os.kill(pid, signal.SIGTERM)
        probe.wait(15)
        return figures
    finally:
        procs.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(here, "..", "build"), help="build directory")
    ap.add_argument("--runs", type=int, default=3, help="runs of each program (default 3)")
    ap.add_argument("--settle", type=float, default=5, help="seconds after the window maps (default 5)")
    ap.add_argument("--seconds", type=float, default=30, help="measured seconds (default 30)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    for tool in ("skelvane", "bench/skelvane-bare-window", "bench/skelvane-map-probe",
                 "tools/skelvane-station-sim", "tools/skelvane-tnc-sim", "tools/skelvane-aprs-is-sim"):
        if not os.access(os.path.join(build, tool), os.X_OK):
            sys.exit(f"footprint: no {tool} in {build}; build it first")

    results = collect(("skelvane", "bare", APRS_IS, MQTT), one_run, build, args)
    table(results, ("skelvane", "bare"), ("skelvane", "bare window"), args)
    budget = aprs_is_budget(args.seconds, "voluntary switches /s", "program")
    table(results, (APRS_IS, "skelvane"), ("with APRS-IS", "without"), args,
          lambda key: " ".join(str(v) for v in budget[key]) if key in budget else "")
    mqtt = mqtt_budget("voluntary switches /s", "program")
    table(results, (MQTT, "skelvane"), ("with MQTT", "without"), args,
          lambda key: " ".join(str(v) for v in mqtt[key]) if key in mqtt else "")


def collect(subjects, run, build, args):
    """Runs each subject args.runs times; the medians of its figures, by subject."""
    results = {}
    for subject in subjects:
        runs = []
        for i in range(args.runs):
            print(f"{subject}: run {i + 1} of {args.runs}", file=sys.stderr, flush=True)
            runs.append(run(subject, build, args.settle, args.seconds))
        results[subject] = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
    return results


def table(results, subjects, headings, args, note=lambda key: ""):
    """Prints the figures of two subjects side by side; note(key) adds a column, such as
    the budget a figure is held to."""
    first, second = subjects
    print(f"\nmedian of {args.runs} runs, {args.seconds:g} s measured after {args.settle:g} s")
    print(f"{'figure':30} {headings[0]:>12} {headings[1]:>12} {'difference':>12}")
    for key in results[first]:
        a, b = results[first][key], results[second][key]
        fmt = "{:12.0f}" if "kB" in key or "descriptors" in key else "{:12.2f}"
        print(f"{key:30} {fmt.format(a)} {fmt.format(b)} {fmt.format(a - b)}  {note(key)}".rstrip())


if __name__ == "__main__":
    main()
