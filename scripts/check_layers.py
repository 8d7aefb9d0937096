#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every #include in the source folders runs down the layers.

Usage: check_layers.py ROOT

Prints one line per include that runs against the layers, e.g.
  weather/ingest.cpp:5: weather may not include ui/ ("ui/text_line.h")
and exits 1 when there is one, 0 when there is none.
"""
import os
import re
import sys

# Folder -> the other folders its files may include. A folder may always include
# itself and the standard and system headers (but see the device rules below).
ALLOWED = {
    "platform": set(),
    "resources": {"platform"},
    "serial": {"platform"},
    "weather": {"platform"},
    "ui": {"platform", "weather"},  # views of the weather data
    "aprs": {"platform", "weather", "resources"},
    "web": {"platform", "weather", "ui"},  # the web page: documents of the station's state
    "app": {"platform", "resources", "serial", "weather", "ui", "aprs", "web"},
    "tools": {"platform", "weather"},  # the simulators stand for devices, not for the program
    "bench": {"platform", "resources", "serial", "weather", "ui", "aprs", "web", "tools"},
    "tests": {"platform", "resources", "serial", "weather", "ui", "aprs", "web", "app", "tools", "bench"},
}

# The program itself, as opposed to its tests, simulators and benchmarks.
PROGRAM = {"platform", "resources", "serial", "weather", "ui", "aprs", "web", "app"}

# System headers that only one platform folder of the program may see.
DEVICE_RULES = [
    ("platform/fltk", "FLTK and X11", lambda h: h.startswith(("FL/", "X11/"))),
    ("platform/posix", "termios, ioctl and flock",
     lambda h: h in {"termios.h", "sys/ioctl.h", "sys/file.h", "linux/serial.h", "pty.h"}),
    ("platform/posix", "the web server library", lambda h: h == "microhttpd.h"),
    ("platform/posix", "the name resolver library", lambda h: h == "ares.h"),
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def top_folder(rel_path):
    return rel_path.split("/", 1)[0]


def resolve(root, including, quote, name):
    """The repository-relative path an include names, or None for a system header."""
    first = name.split("/", 1)[0]
    if quote == '"':
        here = os.path.dirname(including)
        beside = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
        if name.startswith(("./", "../")) or os.path.exists(os.path.join(root, beside)):
            return beside
        if first in ALLOWED:
            return os.path.normpath(name).replace(os.sep, "/")
        return beside  # a header beside the file that the build generates or finds
    return name if first in ALLOWED else None


def check_file(root, rel):
    problems = []
    folder = top_folder(rel)
    allowed = ALLOWED[folder] | {folder}
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            quote, name = m.groups()
            where = f"{rel}:{number}"
            target = resolve(root, rel, quote, name)
            if target is None:
                if folder in PROGRAM:
                    for home, what, matches in DEVICE_RULES:
                        if matches(name) and not rel.startswith(home + "/"):
                            problems.append(f"{where}: {what} only in {home}/ (<{name}>)")
                continue
            if target.startswith("../"):
                problems.append(f"{where}: include leaves the repository ({quote}{name})")
                continue
            to = top_folder(target)
            if to not in ALLOWED:
                continue  # not a source folder (a generated or third-party header)
            if to not in allowed:
                problems.append(f'{where}: {folder} may not include {to}/ ("{name}")')
            elif folder in PROGRAM and folder != "platform" and to == "platform" and target.count("/") > 1:
                problems.append(f'{where}: {folder} may use only the platform API, not its insides ("{name}")')
    return problems


def check_tree(root):
    problems = []
    for folder in sorted(ALLOWED):
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for fn in sorted(filenames):
                if fn.endswith(SOURCE_SUFFIXES):
                    rel = os.path.relpath(os.path.join(dirpath, fn), root).replace(os.sep, "/")
                    problems.extend(check_file(root, rel))
    return problems


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check_tree(argv[1])
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
