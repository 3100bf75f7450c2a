"""The program beside nano and vim on the same work (a benchmark, not a test).

    python3 bench/peer_figures.py /path/to/tunewright

Each runs on a pseudo-terminal of its own (80x25, TERM=xterm-256color) on the
same 88 varied lines: the program as its song list, nano and vim (when
installed; as root the script installs them) as a text file, each first
given the same 30 Downs, so that the editors' cursor is past the bottom row
and each measured Down scrolls a line in all three. Taken by
turns, REPETITIONS times, each from a fresh start: the bytes of a one-line
step (Down), of PgDn and of the repaint after a SIGWINCH of the same size,
and for Down, PgDn, a typed character and a Backspace (the program's in
Add's line-number prompt, the editors' in their text) the time from the key
to the first and to the final byte of the answer. Prints medians with min
and max, and each figure's goal.

Within a run, each key kind is measured KEYS_PER_RUN times, each key sent
once the answer to the one before has come and the program has been quiet
for QUIET: KEYS_PER_RUN Downs; PgDn each time followed by a PgUp that is not
measured, so that every PgDn turns a whole page; a typed character and a
Backspace by turns. The times are medians over every key of every run,
which a noisy machine moves much less than it moves the median of one key
a run.
"""

import os
import select
import signal
import sys
import tempfile
import time

from bench_report import (REPETITIONS, Spread, Table, by_turns, data_file_bytes, find_peer,
                          text_file_bytes, varied_songs)
from pty_program import PtyProgram

DOWN, PGDN, PGUP, BACKSPACE = b"\x1b[B", b"\x1b[6~", b"\x1b[5~", b"\x7f"
QUIET = 0.15  # no output for this long: the answer is complete
KEYS_PER_RUN = 5


def answer(p, action):
    """Bytes, and seconds to the first and the final byte, of the answer to `action`."""
    p.drain()
    before = len(p.output)
    sent = time.monotonic()
    action()
    select.select([p.fd], [], [], 10.0)
    first = time.monotonic() - sent
    p.drain()
    return len(p.output) - before, first, p.last_output - sent


def key(p, data):
    return answer(p, lambda: p.send(data))


def keys(p, data, back=None):
    """KEYS_PER_RUN answers to `data`, each followed by `back` (not measured)
    when given."""
    got = []
    for _ in range(KEYS_PER_RUN):
        got.append(key(p, data))
        if back:
            key(p, back)
    return got


def typing(p):
    """KEYS_PER_RUN answers each to a typed character and to the Backspace
    that takes it away again."""
    typed, erased = [], []
    for _ in range(KEYS_PER_RUN):
        typed.append(key(p, b"1"))
        erased.append(key(p, BACKSPACE))
    return typed, erased


def measured_keys(p, before_typing=b""):
    """Every figure of one run, each a list of (bytes, first, final)."""
    got = {"down": keys(p, DOWN), "pgdn": keys(p, PGDN, back=PGUP)}
    got["winch"] = [answer(p, lambda: os.kill(p.pid, signal.SIGWINCH))]
    if before_typing:
        p.send(before_typing)
        p.drain()
    got["typed"], got["backspace"] = typing(p)
    return got


def stop(p):
    os.kill(p.pid, signal.SIGKILL)
    os.waitpid(p.pid, 0)
    os.close(p.fd)


def steady_steps(p):
    """The same 30 Downs for every program before the measured one: the
    editors' cursor is then past the bottom row, so that each Down scrolls
    a line, as each of the list's does; and the list's first step, which
    also draws its upward arrow and "PgUp", is behind it."""
    for _ in range(30):
        p.send(DOWN)
        p.drain(quiet=0.02)


def ours(binary, drive, term="xterm-256color"):
    p = PtyProgram([binary, "--sound", "off", "--drive", f"C={drive}"], QUIET, term)
    p.to_edit_menu()
    p.send(b"a")
    p.wait_for("TUNE12")
    steady_steps(p)
    got = measured_keys(p, before_typing=b"a")  # Add: its line-number prompt takes the typing
    stop(p)
    return got


def editor(argv, ready, insert=b"", term="xterm-256color"):
    def run():
        p = PtyProgram(argv, QUIET, term)
        p.wait_for(ready)
        steady_steps(p)
        got = measured_keys(p, before_typing=insert)
        stop(p)
        return got
    return run


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="tw-peers-") as root:
        runners, absent = peer_runners(binary, root)
        samples = by_turns(REPETITIONS, runners)
    report(samples, absent)


def peer_runners(binary, root, term="xterm-256color"):
    """The three programs' runs on the same 88 varied lines in `root`, as
    by_turns takes them, and the names of the peers not installed."""
    os.environ["HOME"] = root  # the editors' history and swap files stay in here
    songs = varied_songs()
    drive = os.path.join(root, "c")
    os.makedirs(os.path.join(drive, "ONDIX"), exist_ok=True)
    with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "wb") as f:
        f.write(data_file_bytes(songs))
    text = os.path.join(root, "songs.txt")
    with open(text, "wb") as f:
        f.write(text_file_bytes(songs))
    runners = {"tunewright": lambda: ours(binary, drive, term)}
    absent = []
    nano, vim = find_peer("nano"), find_peer("vim")
    if nano:
        runners["nano"] = editor([nano, "--ignorercfiles", text], "TUNE1", term=term)
    else:
        absent.append("nano")
    if vim:
        runners["vim"] = editor([vim, "-u", "NONE", "-i", "NONE", "-N", "-n", text], "TUNE1",
                                insert=b"i", term=term)
    else:
        absent.append("vim")
    return runners, absent


def report(samples, absent):
    def spread(name, figure, part):
        if name not in samples:
            return None
        return Spread(k[part] for run in samples[name] for k in run[figure])

    table = Table(f"Beside nano and vim (80x25, TERM=xterm-256color; medians, min-max, of "
                  f"{REPETITIONS} runs by turns, {KEYS_PER_RUN} keys of each kind a run"
                  + (f"; not installed: {', '.join(absent)}" if absent else "") + ")")

    def cells(figure, part, scale=1.0, unit=" B", digits=0):
        got = [spread(n, figure, part) for n in ("tunewright", "nano", "vim")]
        return got, [g.text(scale, unit, digits) if g else None for g in got]

    (mine, nano, _), text = cells("down", 0)
    table.row("one-line step (Down), bytes", *text, goal="at most 105 B", met=mine.median <= 105)
    (mine, nano, _), text = cells("winch", 0)
    table.row("repaint after SIGWINCH, bytes", *text, goal="at most nano's",
              met=None if nano is None else mine.median <= nano.median)
    for figure, name in (("down", "a Down"), ("pgdn", "PgDn"), ("typed", "a typed character"),
                         ("backspace", "Backspace")):
        if figure != "down":  # its bytes are the first row
            _, text = cells(figure, 0)
            table.row(f"{name}, bytes", *text)
        _, text = cells(figure, 1, 1000, " ms", 3)
        table.row(f"{name}, key to first byte", *text)
        (mine, nano, _), text = cells(figure, 2, 1000, " ms", 3)
        table.row(f"{name}, key to final byte", *text, goal="at most 1.0x nano's",
                  met=None if nano is None else mine.median <= nano.median)
    table.print()


if __name__ == "__main__":
    main()
