"""A slow line (a benchmark, not a test).

    python3 bench/slow_line_figures.py /path/to/tunewright

Runs the program at the song list of an 88-song file, and nano 7.2 on the
same 88 lines as a text file beside it in the same run (as root the script
installs nano when it is missing), each on a pseudo-terminal set to 9600 baud
whose reader takes 960 bytes a second, as the line would. Ten Downs typed at
30 a second; the figure is the time from the first key until the line has
carried the last byte of the answer (the screen is final). Medians, with min
and max, of RUNS alternating runs; goal: no later than nano.
"""

import os
import pty
import select
import shutil
import signal
import statistics
import sys
import tempfile
import termios
import time

from bench_report import find_peer
from pty_program import set_size

RATE = 960       # bytes a second: 9600 baud, ten bits a byte
TICK = 0.01      # the reader takes at most a tick's worth of bytes at a time
QUIET = 0.5      # nothing more for this long: the screen is final
RUNS = 5
KEYS, EVERY = 10, 1 / 30
DOWN = b"\x1b[B"


class SlowLine:
    """`argv` on a 9600-baud pseudo-terminal of 80x25 (TERM=xterm-256color)."""

    def __init__(self, argv):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            set_size(0, 25, 80)
            modes = termios.tcgetattr(0)
            modes[4] = modes[5] = termios.B9600
            termios.tcsetattr(0, termios.TCSANOW, modes)
            env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
            os.execve(argv[0], argv, env)
        self.output = bytearray()
        self.free_at = 0.0  # when the line has carried what was read

    def take(self, until):
        """Reads as the line carries bytes until `until` (monotonic); whether
        anything came."""
        came = False
        while True:
            now = time.monotonic()
            if now >= until:
                return came
            if self.free_at > now:
                time.sleep(min(self.free_at, until) - now)
                continue
            ready, _, _ = select.select([self.fd], [], [], until - now)
            if not ready:
                return came
            try:
                data = os.read(self.fd, max(1, int(RATE * TICK)))
            except OSError:
                return came
            if not data:
                return came
            came = True
            self.output += data
            self.free_at = max(self.free_at, time.monotonic()) + len(data) / RATE

    def settle(self, limit=60.0):
        """Until the line has been quiet for QUIET seconds."""
        deadline = time.monotonic() + limit
        while self.take(time.monotonic() + QUIET):
            if time.monotonic() > deadline:
                raise SystemExit("the program did not stop drawing")

    def wait_for(self, text, limit=60.0):
        deadline = time.monotonic() + limit
        while text.encode() not in self.output:
            if time.monotonic() > deadline:
                raise SystemExit(f"{text!r} never came")
            self.take(time.monotonic() + 0.05)
        self.settle()

    def send(self, data):
        os.write(self.fd, data)

    def typed_downs(self):
        """Seconds from the first Down until the line carried the last byte."""
        self.settle()
        start = time.monotonic()
        for i in range(KEYS):
            self.send(DOWN)
            self.take(start + (i + 1) * EVERY)
        self.settle()
        return self.free_at - start

    def end(self):
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def to_list(p):
    p.send(b"x")
    p.wait_for("Main Menu:")
    p.send(b"e")
    p.wait_for("Edit Menu")
    p.send(b"a")
    p.wait_for("Title of song number 12")


def ours(binary, root):
    drive = os.path.join(root, "c")
    os.makedirs(os.path.join(drive, "ONDIX"))
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "w", newline="") as f:
        f.write("".join(f"SONG{i:04d}     Title of song number {i}\r\n" for i in range(1, 89)))
    p = SlowLine([binary, "--sound", "off", "--drive", f"C={drive}"])
    p.wait_for("press any key")
    to_list(p)
    return p


def nanos(nano, root):
    text = os.path.join(root, "songs.txt")
    with open(text, "w") as f:
        f.write("".join(f"SONG{i:04d}     Title of song number {i}\n" for i in range(1, 89)))
    p = SlowLine([nano, "--ignorercfiles", text])
    p.wait_for("Title of song number 20")
    p.send(DOWN * 22)  # the cursor to the bottom row: each Down then scrolls a line
    p.settle()
    return p


def describe(times):
    return (f"{statistics.median(times):.2f} s (min {min(times):.2f}, max {max(times):.2f})")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    nano = find_peer("nano")
    root = tempfile.mkdtemp(prefix="tw-slow-line-")
    os.environ["HOME"] = root  # nano's history and lock files stay in here
    try:
        ours_line = ours(binary, root)
        nano_line = nanos(nano, root) if nano else None
        times = {"ours": [], "nano": []}
        for _ in range(RUNS):
            times["ours"].append(ours_line.typed_downs())
            if nano_line:
                times["nano"].append(nano_line.typed_downs())
        ours_line.end()
        if nano_line:
            nano_line.end()
    finally:
        shutil.rmtree(root)
    what = f"{KEYS} Downs typed at 30/s over a 9600-baud line, until the screen is final"
    print(f"{what} (median of {RUNS}):")
    if times["nano"]:
        print(f"  tunewright {describe(times['ours'])}; nano {describe(times['nano'])}; "
              f"goal no later than nano")
    else:
        print(f"  tunewright {describe(times['ours'])}; nano not installed; "
              f"goal no later than nano")


if __name__ == "__main__":
    main()
