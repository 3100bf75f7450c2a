"""Figures of the real program on a pseudo-terminal (a benchmark, not a test).

    python3 bench/program_figures.py /path/to/tunewright

Runs the program as a user starts it, at 80x25 (TERM=xterm-256color), with
drive C: on a temporary directory holding C:\\ONDIX\\JUKEBOX.DAT, and prints:
- the time from starting the program to its first full screen (goal: under
  30 ms);
- the bytes written for one line of paging (the down arrow) in a list of 30
  songs, next to a full 80x25 repaint of the same screen (goal: at most a
  quarter);
- the CPU used in 10 s of waiting at the song list (goal: under 0.5% of one
  core);
- the peak memory of a session that loads, pages through and saves an
  88-song file (goal: under 8 MiB), and of one that loads a 256 MiB file of
  short lines, which stops after the 89th item: its load takes about the
  time of the 88-song file's and its peak memory does not grow.
The 256 MiB file is made in the temporary directory and removed after.
"""

import os
import select
import shutil
import signal
import sys
import tempfile
import time

from bench_report import Spread, Table
from pty_program import PtyProgram, cpu_seconds, peak_memory_kib, set_size

QUIET = 0.2      # no output for this long: the screen is drawn
STARTS = 20      # program starts timed
IDLE_SECONDS = 10.0
DOWN = b"\x1b[B"
BIG_FILE_BYTES = 256 << 20
LOADS = 20       # loads timed of each file
# The loads are timed without sound: the 256 MiB file's notice sounds the
# error tone, which is not part of loading it.
SOUND = ("--sound", "off")


def song_lines(count):
    return "".join(f"SONG{i:04d}     Title of song number {i}\r\n" for i in range(1, count + 1))


def make_drive(root, name, content):
    drive = os.path.join(root, name)
    os.makedirs(os.path.join(drive, "ONDIX"))
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "w", newline="") as f:
        f.write(content)
    return drive


def make_big_drive(root):
    drive = make_drive(root, "big", "")
    piece = song_lines(2000).encode()
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "wb") as f:
        written = 0
        while written < BIG_FILE_BYTES:
            chunk = piece[: BIG_FILE_BYTES - written]
            f.write(chunk)
            written += len(chunk)
    return drive


class Program(PtyProgram):
    def __init__(self, binary, drive, options=()):
        super().__init__([binary, *options, "--drive", f"C={drive}"], QUIET)

    def seconds_until(self, data, text):
        """Time from sending `data` to the first byte of the answer, which
        the program writes once its screen is drawn; that screen shows `text`."""
        self.output.clear()
        sent = time.monotonic()
        self.send(data)
        select.select([self.fd], [], [], 20.0)
        answered = time.monotonic()
        self.wait_for(text)
        return answered - sent

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        self.drain()
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def load_times(p, shown, then=b""):
    """Accept at the edit menu, LOADS times: the time to the first byte of
    the screen that shows `shown`, then back to the edit menu."""
    times = []
    for _ in range(LOADS):
        times.append(p.seconds_until(b"a", shown))
        if then:
            p.send(then)
            p.wait_for("Title of song number 12")
        p.send(b"r")
        p.wait_for("Edit Menu")
    return Spread(times)


def start_times(binary, drive):
    times = []
    for _ in range(STARTS):
        p = Program(binary, drive)
        p.wait_for("press any key")
        times.append(p.last_output - p.started)
        p.end()
    return times


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tw-figures-")
    try:
        run(binary, root)
    finally:
        shutil.rmtree(root)


def run(binary, root):
    list30 = make_drive(root, "list30", song_lines(30))
    list88 = make_drive(root, "list88", song_lines(88))

    starts = start_times(binary, list30)

    p = Program(binary, list30)
    p.to_edit_menu()
    p.send(b"a")
    p.wait_for("Title of song number 12")
    lines = [p.bytes_for(lambda: p.send(DOWN)) for _ in range(10)]
    full = p.bytes_for(lambda: set_size(p.fd, 25, 81))
    p.bytes_for(lambda: set_size(p.fd, 25, 80))
    cpu_before, wall_before = cpu_seconds(p.pid), time.monotonic()
    p.drain(quiet=IDLE_SECONDS, limit=IDLE_SECONDS + 5)
    cpu = cpu_seconds(p.pid) - cpu_before
    wall = time.monotonic() - wall_before
    p.end()

    p = Program(binary, list88, SOUND)
    p.to_edit_menu()
    load88 = load_times(p, "Title of song number 12")
    p.send(b"a")
    p.wait_for("Title of song number 12")
    for _ in range(80):
        p.send(DOWN)
    p.drain()
    p.send(b"s")
    p.drain()
    peak88 = peak_memory_kib(p.pid)
    p.end()

    big = make_big_drive(root)
    p = Program(binary, big, SOUND)
    p.to_edit_menu()
    load_big = load_times(p, "Only the first 88 songs were loaded", b"x")
    peak_big = peak_memory_kib(p.pid)
    p.end()

    starts = Spread(starts)
    lines = Spread(lines)
    table = Table(f"The program (80x25, TERM=xterm-256color; medians, min-max, of {STARTS} "
                  f"starts, 10 lines and {LOADS} loads)")
    table.row("start to the first full screen", starts.text(1000, " ms", 1),
              goal="under 30 ms", met=starts.median < 0.030)
    table.row("one line of paging in a 30-song list, bytes", lines.text(unit=" B"),
              goal=f"at most 0.25 of a full repaint ({full} B)", met=lines.max <= full / 4)
    table.row(f"waiting at the song list {wall:.0f} s, CPU", f"{100 * cpu / wall:.3f}%",
              goal="under 0.5% of one core", met=cpu / wall < 0.005)
    table.row("peak memory, loading, paging and saving 88 songs", f"{peak88 / 1024:.2f} MiB",
              goal="under 8 MiB", met=peak88 < 8 * 1024)
    table.row("load of the 88-song file, Accept to first byte", load88.text(1000, " ms", 2))
    table.row("load of a 256 MiB file, Accept to first byte", load_big.text(1000, " ms", 2),
              goal="within 2x the 88-song load", met=load_big.median <= 2 * load88.median)
    table.row("  peak memory against the 88-song session", f"{peak_big - peak88:+d} KiB")
    table.print()

if __name__ == "__main__":
    main()
