#!/usr/bin/env python3
"""Checks the layers of the source tree: which folder may include which.

The core (console, datafile, dialogs, editor, newfile, app) is headless: it
includes no terminal, sound or signal header, and no platform header; only
the platform folder and the program's main.cpp do. Project headers are
included one way only: app -> editor, newfile -> dialogs -> datafile ->
console, and platform -> console.

Usage: check_layers.py SRC_DIR   (prints each fault; exit status 1 if any)
"""
import pathlib
import re
import sys

# The folders each folder may include from, besides its own.
MAY_INCLUDE = {
    "console": set(),
    "datafile": {"console"},
    "dialogs": {"datafile", "console"},
    "editor": {"dialogs", "datafile", "console"},
    "newfile": {"dialogs", "datafile", "console"},
    "app": {"editor", "newfile", "dialogs", "datafile", "console"},
    "platform": {"console"},
}
# The one file that joins the platform to the core.
WIRING = "app/main.cpp"

# System headers for the terminal, the sound card and signals.
PLATFORM_ONLY = re.compile(
    r"^(n?curses.*|term\.h|termios\.h|termio\.h|sys/ioctl\.h|pty\.h|"
    r"poll\.h|sys/poll\.h|sys/select\.h|signal\.h|sys/signal\.h|csignal|"
    r"alsa/.*|sound/.*)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def faults(src):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        name = path.relative_to(src).as_posix()
        folder = name.split("/")[0]
        if folder not in MAY_INCLUDE:
            yield f"{name}: in no known folder"
            continue
        allowed = MAY_INCLUDE[folder] | {folder}
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            close = ">" if kind == "<" else '"'
            where = f"{name}:{number}: includes {kind}{header}{close}"
            if name == WIRING:
                continue
            if PLATFORM_ONLY.match(header) and folder != "platform":
                yield f"{where}, a platform header, outside src/platform"
            elif kind == '"' and "/" in header and header.split("/")[0] not in allowed:
                yield f"{where}, against the direction of the layers"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = list(faults(pathlib.Path(sys.argv[1])))
    for fault in found:
        print(fault)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
