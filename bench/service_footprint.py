#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Footprint of the service, skelvaned, beside a floor of its own.

Each run starts the station simulator at one record a second on COM1 and the TNC
simulator on COM2 (COM3 and COM4 absent), in a scratch directory with a profile that
matches the TNC, so that once settled the TNC sits in converse mode; or the floor, a
C++ program on the same runtime that sleeps; or the service again with its web page
open on the loopback and no client (HttpAddress=127.0.0.1:0); or the service with the
station's clock 60 times faster (a slot written every 5 s), with its archive and with it
off (ArchiveFile= empty); or the service publishing to a Mosquitto broker on the
loopback that the run starts (MqttBroker); or the service logged in to the tests' own
APRS-IS server (skelvane-aprs-is-sim on the loopback, a keepalive every 20 s as the real
servers send). No display. After the
settling time the process is measured from outside through /proc; every figure is the
median of the runs. The budgets are printed beside the figures: the service's against
the floor, and the web page's, the archive's, the broker's and the APRS-IS client's against the same service
without them.

    bench/service_footprint.py [--build DIR] [--runs N] [--settle S] [--seconds S]
"""
import argparse
import os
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
WEB_BUDGET = {
    "resident (kB)": ("above the service without it at most", 512),
    "CPU (s per 30 s)": ("unchanged", ""),
}
ARCHIVE_BUDGET = {
    "resident (kB)": ("above the service without it at most", 512),
}
WEB = "skelvaned+web"
# The archive's pair runs the station's clock 60 times faster, a slot's end every 5 s,
# so that the archive is made and written while it is measured.
ARCHIVE = "skelvaned+archive"
NO_ARCHIVE = "skelvaned-no-archive"
ARCHIVE_SPEED = 60
MQTT_BUDGET = footprint.mqtt_budget("wake-ups /s", "service")
MQTT = "skelvaned+mqtt"


APRS_IS = "skelvaned+aprs-is"


def one_run(subject, build, settle, seconds):
    with tempfile.TemporaryDirectory(prefix="skelvane-service-footprint-") as work:
        return measure(subject, build, settle, seconds, work)


def measure(subject, build, settle, seconds, work):
    procs = footprint.Processes()
    try:
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        if subject in ("skelvaned", WEB, ARCHIVE, NO_ARCHIVE, MQTT, APRS_IS):
            speed = ARCHIVE_SPEED if subject in (ARCHIVE, NO_ARCHIVE) else 1
            env.update(footprint.start_simulators(procs, build, work, speed))
            extra = {WEB: "HttpAddress=127.0.0.1:0\n", NO_ARCHIVE: "ArchiveFile=\n"}.get(subject)
            if subject == MQTT:
                extra = f"MqttBroker=127.0.0.1:{footprint.start_broker(procs, work)}\n"
            if extra:
                with open(os.path.join(work, "SKELVANE.INI"), "a") as f:
                    f.write(extra)
            if subject == APRS_IS:
                footprint.add_aprs_is(procs, build, work)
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
        if subject != "floor":
            with open(os.path.join(work, "program.err")) as f:
                said = f.read()
            if "found the TNC" not in said:
                raise RuntimeError(f"skelvaned did not find the TNC: {said}")
            if subject == WEB and "Web page at" not in said:
                raise RuntimeError(f"skelvaned did not open its web page: {said}")
            if subject == ARCHIVE and not os.path.exists(os.path.join(work, "skelvane.sdb")):
                raise RuntimeError(f"skelvaned wrote no archive: {said}")
            if subject == MQTT:
                footprint.check_mqtt(subject, said)
            if subject == APRS_IS:
                footprint.check_aprs_is(subject, said)
        return figures
    finally:
        procs.stop()


def main():
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(prog="service_footprint", description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    for flag, kind, default, text in (("--build", str, os.path.join(source, "build"), "build directory"),
                                      ("--runs", int, 3, "runs of each program"),
                                      ("--settle", float, 15, "seconds before measuring"),
                                      ("--seconds", float, 30, "measured seconds")):
        ap.add_argument(flag, type=kind, default=default, help=f"{text} (default {default})")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    for tool in ("skelvaned", "bench/skelvane-sleeper", "tools/skelvane-station-sim", "tools/skelvane-tnc-sim",
                 "tools/skelvane-aprs-is-sim"):
        if not os.access(os.path.join(build, tool), os.X_OK):
            sys.exit(f"service_footprint: no {tool} in {build}; build it first")

    def note(budgets):
        return lambda key: " ".join(str(v) for v in budgets[key]).strip() if key in budgets else ""

    results = footprint.collect(("skelvaned", "floor", WEB, ARCHIVE, NO_ARCHIVE, MQTT, APRS_IS), one_run, build, args)
    footprint.table(results, ("skelvaned", "floor"), ("skelvaned", "floor"), args, note(BUDGET))
    footprint.table(results, (WEB, "skelvaned"), ("with web", "without"), args, note(WEB_BUDGET))
    footprint.table(results, (ARCHIVE, NO_ARCHIVE), ("with archive", "without"), args, note(ARCHIVE_BUDGET))
    footprint.table(results, (MQTT, "skelvaned"), ("with MQTT", "without"), args, note(MQTT_BUDGET))
    footprint.table(results, (APRS_IS, "skelvaned"), ("with APRS-IS", "without"), args, note(footprint.aprs_is_budget(args.seconds, "wake-ups /s", "service")))

if __name__ == "__main__":
    main()
