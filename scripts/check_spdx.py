#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every source file, script and CMake file names its licence.

Usage: check_spdx.py ROOT

Prints the files whose first lines (after a #! line) lack
  // SPDX-License-Identifier: GPL-3.0-or-later     (C++ and JavaScript)
  # SPDX-License-Identifier: GPL-3.0-or-later      (scripts and CMake)
and exits 1 when there is one. Test fixtures and fuzz inputs are data, not sources.
"""
import os
import sys

TAG = "SPDX-License-Identifier: GPL-3.0-or-later"
SKIP_DIRS = {".git", "node_modules", "corpus", "regressions", "golden"}
SLASH = (".cpp", ".h", ".hpp", ".cc", ".js")
HASH = (".py", ".sh", ".cmake")


def comment_of(path, name):
    if name.endswith(SLASH):
        return "//"
    if name.endswith(HASH) or name == "CMakeLists.txt" or name.endswith(".in") and name.startswith("skelvane-start"):
        return "#"
    try:
        with open(path, "rb") as f:
            return "#" if f.read(2) == b"#!" else None
    except OSError:
        return None


def main(root):
    missing = []
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if d not in SKIP_DIRS and not d.startswith("build")]
        for name in files:
            path = os.path.join(top, name)
            mark = comment_of(path, name)
            if mark is None:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = [f.readline() for _ in range(2)]
            if lines[0].startswith("#!"):
                lines = lines[1:]
            if not lines or lines[0].rstrip("\n") != f"{mark} {TAG}":
                missing.append(os.path.relpath(path, root))
    for p in sorted(missing):
        print(f"{p}: no '{TAG}' line at the top")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
