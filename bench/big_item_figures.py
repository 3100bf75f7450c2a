"""Figures of gigabyte items (a benchmark, not a test).

    python3 bench/big_item_figures.py /path/to/tunewright

On a data file holding one 1 GiB item, the program on a pseudo-terminal
(80x25, sound off): the Accept key at the edit menu to the final byte of the
list, and S to the first byte of the answer to the key typed after it (the
save itself leaves the screen as it was), each with the session's peak
memory; from the shell, --check on the same file and --list on a 2 GiB
sparse file of NUL bytes, with their time and peak memory.
No other program does this work, so each row shows its goal alone. The files are made
in a temporary directory (on the same disk as /tmp, which needs 4 GiB free)
and removed after.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from bench_report import Spread, Table
from pty_program import PtyProgram, peak_memory_kib

RUNS = 5
ITEM = 1 << 30
SPARSE = 2 << 30
QUIET = 0.3
LIMIT = 120.0


def make_item_file(path):
    piece = b"ABCDEFGH     One long title " * (1 << 15)
    with open(path, "wb") as f:
        written = 0
        while written < ITEM:
            chunk = piece[: ITEM - written]
            f.write(chunk)
            written += len(chunk)
        f.write(b"\r\n")


def key_to_final_byte(p, key):
    p.drain()
    sent = time.monotonic()
    p.send(key)
    select.select([p.fd], [], [], LIMIT)  # silent while it reads or writes the file
    p.drain(limit=LIMIT)
    return p.last_output - sent


def key_to_next_answer(p, key, then):
    """A key whose answer leaves the screen as it was (S): the time to the
    first byte of the answer to the key sent right behind it."""
    p.drain()
    sent = time.monotonic()
    p.send(key + then)
    select.select([p.fd], [], [], LIMIT)
    return time.monotonic() - sent


def session(binary, drive):
    """One load and one save of the item: the two times and peak memories."""
    p = PtyProgram([binary, "--sound", "off", "--drive", f"C={drive}"], QUIET)
    p.to_edit_menu()
    load = key_to_final_byte(p, b"a")
    load_peak = peak_memory_kib(p.pid)
    save = key_to_next_answer(p, b"s", b"e")
    save_peak = peak_memory_kib(p.pid)
    os.kill(p.pid, signal.SIGKILL)
    os.waitpid(p.pid, 0)
    os.close(p.fd)
    return load, load_peak, save, save_peak


def command(binary, *args):
    """Wall time and peak memory (KiB) of one run of the program from a shell."""
    started = time.monotonic()
    child = subprocess.Popen([binary, *args], stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(child.pid, 0)
    return time.monotonic() - started, usage.ru_maxrss


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tw-big-")
    try:
        if shutil.disk_usage(root).free < 4 * ITEM:
            print("big items: skipped, the temporary directory has less than 4 GiB free")
            return
        drive = os.path.join(root, "c")
        os.makedirs(os.path.join(drive, "ONDIX"))
        item_file = os.path.join(drive, "ONDIX", "JUKEBOX.DAT")
        make_item_file(item_file)
        sparse = os.path.join(root, "NULS.DAT")
        with open(sparse, "wb") as f:
            f.truncate(SPARSE)
        sessions = [session(binary, drive) for _ in range(RUNS)]
        checks = [command(binary, "--check", item_file) for _ in range(RUNS)]
        lists = [command(binary, "--list", sparse) for _ in range(RUNS)]
    finally:
        shutil.rmtree(root)

    gib = 1 << 20  # KiB in a GiB
    table = Table(f"Gigabyte items (medians, min-max, of {RUNS} runs; no peer does this work)")

    def time_row(figure, samples, goal):
        s = Spread(samples)
        table.row(figure, s.text(unit=" s", digits=2), goal=f"at most {goal} s",
                  met=s.median <= goal)

    def memory_row(figure, samples, goal):
        s = Spread(k / gib for k in samples)
        table.row(figure, s.text(unit="x", digits=2), goal=f"at most {goal}x the item",
                  met=s.median <= goal)

    time_row("one 1 GiB item: load, key to final byte", [s[0] for s in sessions], 1.5)
    memory_row("  peak memory", [s[1] for s in sessions], 1.2)
    time_row("the same item: S, key to the next key's answer", [s[2] for s in sessions], 2.0)
    memory_row("  peak memory", [s[3] for s in sessions], 1.5)
    time_row("--check on the 1 GiB file", [c[0] for c in checks], 2.0)
    memory_row("  peak memory", [c[1] for c in checks], 1.2)
    time_row("--list on a 2 GiB sparse file of NULs", [c[0] for c in lists], 3.0)
    table.print()


if __name__ == "__main__":
    main()
