#!/usr/bin/env python3
"""Footprint of the service, skelvaned, beside a floor of its own.

Each run starts the station simulator at one record a second on COM1 and the TNC
simulator on COM2 (COM3 and COM4 absent), in a scratch directory with a profile that
matches the TNC, so that once settled the TNC sits in converse mode; or the floor, a
C++ program on the same runtime that sleeps. No display. After the settling time the
process is measured from outside through /proc; every figure is the median of the runs.
The budget the service is held to is printed beside the figures.

    bench/service_footprint.py [--build DIR] [--runs N] [--settle S] [--seconds S]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import footprint  # noqa: E402  (the window program's benchmark: the same /proc readers)

BUDGET = {
    "resident (kB)": ("above the floor at most", 1024),
    "CPU (s per 30 s)": ("at most", 0.02),
    "wake-ups /s": ("at most", 3),
}


def one_run(subject, build, settle, seconds):
    work = tempfile.mkdtemp(prefix="skelvane-service-footprint-")
    procs = footprint.Processes()
    try:
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        if subject == "skelvaned":
            env.update(footprint.start_simulators(procs, build, work))
            args = [os.path.join(build, "skelvaned")]
        else:
            args = [os.path.join(build, "bench", "skelvane-sleeper")]
        err = open(os.path.join(work, "program.err"), "w")
        p = procs.start(args, cwd=work, env=env, stderr=err)
        time.sleep(settle)
        if p.poll() is not None:
            raise RuntimeError(f"{subject} ended (see {work})")
        pid = p.pid
        cpu0, (vol0, invol0), t0 = footprint.cpu_seconds(pid), footprint.context_switches(pid), time.monotonic()
        rss = []
        while time.monotonic() - t0 < seconds:
            rss.append(footprint.status_kb(pid, "VmRSS"))
            time.sleep(1)
        elapsed = time.monotonic() - t0
        cpu1, (vol1, invol1) = footprint.cpu_seconds(pid), footprint.context_switches(pid)
        figures = {
            "resident (kB)": statistics.median(rss),
            "resident peak (kB)": footprint.status_kb(pid, "VmHWM"),
            "anonymous resident (kB)": footprint.status_kb(pid, "RssAnon"),
            "file resident (kB)": footprint.status_kb(pid, "RssFile"),
            f"CPU (s per {seconds:g} s)": (cpu1 - cpu0),
            "wake-ups /s": (vol1 - vol0) / elapsed,
            "involuntary switches /s": (invol1 - invol0) / elapsed,
            "open descriptors": footprint.open_fds(pid),
        }
        if subject == "skelvaned":
            with open(os.path.join(work, "program.err")) as f:
                said = f.read()
            if "found the TNC" not in said:
                raise RuntimeError(f"skelvaned did not find the TNC: {said}")
        return figures
    finally:
        procs.stop()
        shutil.rmtree(work, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(here, "..", "build"), help="build directory")
    ap.add_argument("--runs", type=int, default=3, help="runs of each program (default 3)")
    ap.add_argument("--settle", type=float, default=15, help="seconds before measuring (default 15)")
    ap.add_argument("--seconds", type=float, default=30, help="measured seconds (default 30)")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    for tool in ("skelvaned", "bench/skelvane-sleeper", "tools/skelvane-station-sim", "tools/skelvane-tnc-sim"):
        if not os.access(os.path.join(build, tool), os.X_OK):
            sys.exit(f"service_footprint: no {tool} in {build}; build it first")

    results = {}
    for subject in ("skelvaned", "floor"):
        runs = []
        for i in range(args.runs):
            print(f"{subject}: run {i + 1} of {args.runs}", file=sys.stderr, flush=True)
            runs.append(one_run(subject, build, args.settle, args.seconds))
        results[subject] = {k: statistics.median(r[k] for r in runs) for k in runs[0]}

    print(f"\nmedian of {args.runs} runs, {args.seconds:g} s measured after {args.settle:g} s")
    print(f"{'figure':30} {'skelvaned':>12} {'floor':>12} {'difference':>12}  budget")
    for key in results["skelvaned"]:
        a, b = results["skelvaned"][key], results["floor"][key]
        fmt = "{:12.0f}" if "kB" in key or "descriptors" in key else "{:12.2f}"
        budget = ""
        if key in BUDGET:
            what, limit = BUDGET[key]
            budget = f"{what} {limit:g}"
        print(f"{key:30} {fmt.format(a)} {fmt.format(b)} {fmt.format(a - b)}  {budget}")


if __name__ == "__main__":
    main()
