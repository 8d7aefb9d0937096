#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Prints every field of the JSON document in the file named by the argument, one a line
# as "path<TAB>value" ("device.name\tSkelvane N0CALL", "device.identifiers.0\t...");
# strings as they are, other values in JSON. Exits 1 when the document is no JSON.
import json
import sys


def walk(path, value):
    if isinstance(value, dict):
        for key, item in value.items():
            walk(path + [key], item)
    elif isinstance(value, list):
        for i, item in enumerate(value):
            walk(path + [str(i)], item)
    else:
        text = value if isinstance(value, str) else json.dumps(value)
        print(".".join(path) + "\t" + text)


try:
    with open(sys.argv[1], encoding="utf-8") as f:
        walk([], json.load(f))
except ValueError as e:
    print("not JSON: " + str(e), file=sys.stderr)
    sys.exit(1)
