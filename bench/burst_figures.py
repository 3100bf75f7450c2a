"""Figures of key bursts on the real program (a benchmark, not a test).

    python3 bench/burst_figures.py /path/to/tunewright

Runs the program on a pseudo-terminal (80x25, TERM=xterm-256color, sound off)
at the song list of 88 varied songs, and, when nano is installed, nano on the
same lines as a text file beside it in the same run. Prints:
- the bytes written for 500 PgDn/PgUp keys sent in one burst, which ends two
  pages from where it began (goal: at most two full frames, a full frame
  being the bytes of entering the list from the edit menu);
- the CPU per key of that burst, next to nano's (goal: no more than nano's);
- a held key: a Down every 20 ms for 2 s, and how many frames with a new
  page reach the terminal on the way (goal: more than 10).
Medians, with min and max, of RUNS bursts.
"""

import os
import select
import shutil
import signal
import sys
import tempfile
import time

from bench_report import Spread, Table, data_file_bytes, find_peer, text_file_bytes, varied_songs
from pty_program import PtyProgram, cpu_seconds

QUIET = 0.2  # no output for this long: the screen is drawn
RUNS = 11
BURST = 500
PGDN, PGUP, DOWN = b"\x1b[6~", b"\x1b[5~", b"\x1b[B"
HOLD_SECONDS, HOLD_EVERY = 2.0, 0.020


def burst_bytes(down):
    """PgDn and PgUp by turns, the last two the same way: the burst ends two
    pages away from where it began (down, or up for the next run)."""
    first, second = (PGDN, PGUP) if down else (PGUP, PGDN)
    return b"".join(first if i % 2 == 0 else second for i in range(BURST - 1)) + first


def burst(p, run):
    """Bytes written and CPU seconds per key for one burst."""
    cpu_before = cpu_seconds(p.pid)
    written = p.bytes_for(lambda: p.send(burst_bytes(run % 2 == 0)))
    # The quiet time at the end is idle: it costs no CPU worth counting.
    return written, (cpu_seconds(p.pid) - cpu_before) / BURST


def held_key_frames(p):
    """Output chunks that draw a song line while a Down comes every 20 ms."""
    frames = 0
    start = time.monotonic()
    for i in range(int(HOLD_SECONDS / HOLD_EVERY)):
        p.send(DOWN)
        next_key = start + (i + 1) * HOLD_EVERY
        while True:
            left = next_key - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([p.fd], [], [], left)
            if ready:
                chunk = os.read(p.fd, 65536)
                p.output += chunk
                if b"TUNE" in chunk:
                    frames += 1
    p.drain()
    return frames


def end(p):
    os.kill(p.pid, signal.SIGTERM)
    p.drain()
    os.waitpid(p.pid, 0)
    os.close(p.fd)


def tunewright_figures(binary, root):
    drive = os.path.join(root, "drive")
    os.makedirs(os.path.join(drive, "ONDIX"))
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "wb") as f:
        f.write(data_file_bytes(varied_songs()))
    p = PtyProgram([binary, "--sound", "off", "--drive", f"C={drive}"], QUIET)
    p.to_edit_menu()
    full = p.bytes_for(lambda: p.send(b"a"))
    runs = [burst(p, run) for run in range(RUNS)]
    frames = held_key_frames(p)
    end(p)
    return full, runs, frames


def nano_figures(nano, root):
    text = os.path.join(root, "songs.txt")
    with open(text, "wb") as f:
        f.write(text_file_bytes(varied_songs()))
    p = PtyProgram([nano, "--ignorercfiles", text], QUIET)
    p.wait_for("TUNE20")
    runs = [burst(p, run) for run in range(RUNS)]
    end(p)
    return runs


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tw-burst-")
    os.environ["HOME"] = root  # nano's history and lock files stay in here
    try:
        full, runs, frames = tunewright_figures(binary, root)
        nano = find_peer("nano")
        nano_runs = nano_figures(nano, root) if nano else None
    finally:
        shutil.rmtree(root)

    table = Table(f"Key bursts (medians, min-max, of {RUNS} bursts"
                  + ("" if nano_runs else "; nano is not installed") + ")")
    written = Spread(r[0] for r in runs)
    nano_written = Spread(r[0] for r in nano_runs) if nano_runs else None
    table.row(f"{BURST} PgDn/PgUp in one burst, bytes", written.text(unit=" B"),
              nano_written.text(unit=" B") if nano_written else None,
              goal=f"at most 2 full frames ({2 * full} B)", met=written.median <= 2 * full)
    cpu = Spread(r[1] for r in runs)
    nano_cpu = Spread(r[1] for r in nano_runs) if nano_runs else None
    table.row("  CPU per key", cpu.text(1e6, " us", 1),
              nano_cpu.text(1e6, " us", 1) if nano_cpu else None, goal="at most nano's",
              met=None if nano_cpu is None else cpu.median <= nano_cpu.median)
    table.row(f"a Down every {HOLD_EVERY * 1000:.0f} ms for {HOLD_SECONDS:.0f} s: frames drawn",
              str(frames), goal="more than 10", met=frames > 10)
    table.print()


if __name__ == "__main__":
    main()
