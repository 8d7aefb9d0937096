#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check on small trees: each case is one file with one include, and whether
the check must refuse it."""
import os
import subprocess
import sys
import tempfile

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")

# (file, the include line, refused?)
CASES = [
    ("weather/x.cpp", '#include "ui/y.h"', True),
    ("weather/x.cpp", '#include "app/y.h"', True),
    ("weather/x.cpp", '#include "serial/y.h"', True),
    ("weather/x.cpp", '#include "../ui/y.h"', True),
    ("weather/x.cpp", '#  include <ui/y.h>', True),
    ("weather/x.cpp", '#include "platform/y.h"', False),
    ("weather/x.cpp", '#include "weather/y.h"', False),
    ("weather/x.cpp", '#include "y.h"', False),
    ("weather/x.cpp", '// #include "ui/y.h"', False),
    ("serial/x.cpp", '#include "ui/y.h"', True),
    ("serial/x.cpp", '#include "weather/y.h"', True),
    ("resources/x.cpp", '#include "weather/y.h"', True),
    ("ui/x.cpp", '#include "weather/y.h"', False),
    ("ui/x.cpp", '#include "serial/y.h"', True),
    ("ui/x.cpp", '#include "aprs/y.h"', True),
    ("aprs/x.cpp", '#include "app/y.h"', True),
    ("aprs/x.cpp", '#include "ui/y.h"', True),
    ("aprs/x.cpp", '#include "resources/y.h"', False),
    ("platform/common/x.cpp", '#include "weather/y.h"', True),
    ("platform/common/x.cpp", '#include "platform/posix/y.h"', False),
    ("app/x.cpp", '#include "aprs/y.h"', False),
    ("app/x.cpp", '#include "tools/y.h"', True),
    ("app/x.cpp", '#include "tests/y.h"', True),
    ("app/x.cpp", '#include "platform/posix/y.h"', True),
    ("tools/x.cpp", '#include "app/y.h"', True),
    ("tools/x.cpp", '#include "ui/y.h"', True),
    ("tools/x.cpp", '#include "weather/y.h"', False),
    ("bench/x.cpp", '#include "app/y.h"', True),
    ("bench/x.cpp", '#include "platform/headless/y.h"', False),
    ("tests/x.cpp", '#include "app/y.h"', False),
    # System headers of one platform folder.
    ("app/x.cpp", "#include <FL/Fl.H>", True),
    ("ui/x.cpp", "#include <X11/Xlib.h>", True),
    ("platform/common/x.cpp", "#include <FL/Fl.H>", True),
    ("platform/fltk/x.cpp", "#include <FL/Fl.H>", False),
    ("serial/x.cpp", "#include <termios.h>", True),
    ("platform/fltk/x.cpp", "#include <sys/ioctl.h>", True),
    ("weather/x.cpp", "#include <sys/file.h>", True),
    ("platform/posix/x.cpp", "#include <termios.h>", False),
    ("app/x.cpp", "#include <microhttpd.h>", True),
    ("platform/service/x.cpp", "#include <microhttpd.h>", True),
    ("platform/posix/x.cpp", "#include <microhttpd.h>", False),
    ("weather/x.cpp", "#include <cstdio>", False),
    ("tests/x.cpp", "#include <termios.h>", False),
]


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


def main():
    failures = []
    for rel, line, refused in CASES:
        r = run_on({rel: line + "\n"})
        if r.returncode != (1 if refused else 0) or (refused and rel not in r.stdout):
            failures.append(f"{rel} with {line}: exit {r.returncode}, said {r.stdout.strip()!r}")
    # Every bad include of a tree is told, with its file and line.
    r = run_on({"serial/a.cpp": '#include <cstdio>\n#include "ui/y.h"\n', "weather/b.h": '#include "app/z.h"\n'})
    told = sorted(r.stdout.splitlines())
    expected = ['serial/a.cpp:2: serial may not include ui/ ("ui/y.h")',
                'weather/b.h:1: weather may not include app/ ("app/z.h")']
    if r.returncode != 1 or told != expected:
        failures.append(f"two bad includes: exit {r.returncode}, said {told}")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
