"""Instructions per list step of the real program (a benchmark, not a test).

    python3 bench/callgrind_steps.py /path/to/tunewright

Runs the program under `valgrind --tool=callgrind` on a pseudo-terminal
(80x25, TERM=xterm-256color, sound off) at the song list of an 88-song file
and steps through it a line at a time: 20 Downs, then 20 Ups, and again,
each key sent once the frame of the one before has come. Callgrind counts
every instruction of the whole process, start and end included; two runs
that differ only in the number of steps give the count of one step in the
steady state as their difference divided by the difference of the steps.
Skipped, saying why, when valgrind is not installed.
"""

import os
import re
import select
import shutil
import signal
import sys
import tempfile
import time

from pty_program import PtyProgram

DOWN, UP = b"\x1b[B", b"\x1b[A"
SHORT_RUN, LONG_RUN = 40, 240  # steps of the two runs
QUIET = 0.05  # a frame is one write: this long without output ends it
LIMIT = 120.0  # valgrind is slow to start, and to write its counts at the end


def song_lines(count):
    return "".join(f"SONG{i:04d}     Title of song number {i}\r\n" for i in range(1, count + 1))


def make_drive(root):
    drive = os.path.join(root, "drive")
    os.makedirs(os.path.join(drive, "ONDIX"))
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "w", newline="") as f:
        f.write(song_lines(88))
    return drive


def step_key(i):
    return DOWN if (i // 20) % 2 == 0 else UP


def answer(p, key):
    """Sends a key and reads its frame: the first bytes, then until quiet."""
    before = len(p.output)
    p.send(key)
    deadline = time.monotonic() + LIMIT
    while len(p.output) == before:
        if time.monotonic() > deadline:
            raise SystemExit("the program did not answer a key")
        p.drain(quiet=QUIET, limit=LIMIT)
    p.drain(quiet=QUIET, limit=LIMIT)


def instructions(binary, drive, root, steps):
    """The instructions callgrind counted in one run of `steps` list steps."""
    counts = os.path.join(root, f"callgrind.{steps}")
    argv = [shutil.which("valgrind"), "--tool=callgrind", "--quiet",
            f"--callgrind-out-file={counts}", binary, "--sound", "off", "--drive", f"C={drive}"]
    p = PtyProgram(argv, QUIET)
    p.to_edit_menu(limit=LIMIT)
    p.send(b"a")
    p.wait_for("Title of song number 12", limit=LIMIT)
    for i in range(steps):
        answer(p, step_key(i))
    os.kill(p.pid, signal.SIGTERM)
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        ready, _, _ = select.select([p.fd], [], [], 1.0)
        try:
            if ready and not os.read(p.fd, 65536):
                break
        except OSError:
            break
    os.waitpid(p.pid, 0)
    os.close(p.fd)
    with open(counts) as f:
        found = re.search(r"^summary:\s*(\d+)", f.read(), re.MULTILINE)
    if not found:
        raise SystemExit(f"no summary line in {counts}")
    return int(found.group(1))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not shutil.which("valgrind"):
        print("instructions per list step: skipped, valgrind is not installed "
              "(apt-get install valgrind)")
        return
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tw-callgrind-")
    try:
        drive = make_drive(root)
        short = instructions(binary, drive, root, SHORT_RUN)
        long = instructions(binary, drive, root, LONG_RUN)
    finally:
        shutil.rmtree(root)
    per_step = (long - short) / (LONG_RUN - SHORT_RUN)
    print(f"instructions per list step (Down/Up in an 88-song list, whole process, "
          f"callgrind): {per_step:,.0f} ({short:,} in {SHORT_RUN} steps, {long:,} in "
          f"{LONG_RUN})")


if __name__ == "__main__":
    main()
