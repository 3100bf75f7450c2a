"""Figures of the real terminal (a benchmark, not a test).

    python3 bench/terminal_bench.py /path/to/tunewright

Runs the program on a pseudo-terminal of its own (80x25, TERM=xterm-256color)
and prints:
- the CPU time it uses in 5 s of waiting at the main menu (goal: under 1% of
  one core);
- the bytes written to the terminal for going back from the sort notice to
  the main menu, next to the bytes of a full 80x25 repaint of the same menu
  (forced by a change of the window size);
- side by side with nano on the same pseudo-terminal, when nano is installed
  (as root the script installs it): the bytes of a one-line step of the list
  (goal at most 105), of PgDn (goal at most 860), of a typed character and a
  Backspace in a line entry (Add's line-number prompt; goal at most 12 each),
  of the repaint after a SIGWINCH of the same size, and the times from a key
  to the first byte of the answer (goal at most 1.1x nano's) and from the
  start to the first screen (goal at most 1.2x nano's), medians of
  alternating runs. nano pages through an 88-line text file, the program
  through an 88-song list;
- a table of its own for the terminals without background-colour erase or
  character erase (screen, screen-256color, vt100, vt220, xterm-mono): the
  one-line step and the repaint after SIGWINCH there (goals for
  screen-256color at most 130 and 2,600 B).
"""

import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from pty_program import PtyProgram, cpu_seconds, set_size

DOWN, UP, PGDN, PGUP = b"\x1b[B", b"\x1b[A", b"\x1b[6~", b"\x1b[5~"
ROUNDS = 11  # alternating runs for the times
STEPS = 10   # keys measured for each byte figure

IDLE_SECONDS = 5.0
QUIET = 0.3  # no output for this long: the screen is drawn


class Program(PtyProgram):
    def __init__(self, binary):
        super().__init__([binary, "--sound", "off"], QUIET)

    def finish(self):
        self.send(b"q")
        self.wait_for("Press any key to continue...")
        self.send(b"y")
        self.drain()
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    p = Program(os.path.abspath(sys.argv[1]))
    p.wait_for("press any key")
    p.send(b"x")
    p.wait_for("Main Menu:")

    cpu_before, wall_before = cpu_seconds(p.pid), time.monotonic()
    p.drain(quiet=IDLE_SECONDS, limit=IDLE_SECONDS + 5)
    cpu = cpu_seconds(p.pid) - cpu_before
    wall = time.monotonic() - wall_before

    p.send(b"s")
    p.wait_for("Press any key to continue")
    back = p.bytes_for(lambda: p.send(b"y"))
    full = p.bytes_for(lambda: set_size(p.fd, 25, 81))

    status = p.finish()
    print(f"waiting at the main menu: {cpu * 1000:.1f} ms of CPU in {wall:.1f} s "
          f"({100 * cpu / wall:.2f}% of one core; goal under 1%)")
    print(f"back to the main menu from the sort notice: {back} bytes")
    print(f"full 80x25 repaint of the main menu:        {full} bytes")
    if status != 0:
        sys.exit(f"the program ended with status {status}")
    versus_nano(os.path.abspath(sys.argv[1]))


def find_nano():
    nano = shutil.which("nano")
    if nano is None and os.geteuid() == 0:
        subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y", "nano"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        nano = shutil.which("nano")
    return nano


class Side:
    """One of the two programs, started at its screen for paging."""

    def __init__(self, argv, ready, term="xterm-256color"):
        self.argv, self.ready, self.term = argv, ready, term

    def start(self):
        p = PtyProgram(self.argv, 0.15, self.term)
        p.wait_for(self.ready)
        return p

    def first_byte_after(self, p, key):
        p.drain()
        sent = time.monotonic()
        p.send(key)
        select.select([p.fd], [], [], 10.0)
        answered = time.monotonic()
        p.drain()
        return answered - sent


def median_bytes(p, key, count=STEPS):
    return statistics.median(p.bytes_for(lambda: p.send(key)) for _ in range(count))


def stop(p):
    os.kill(p.pid, signal.SIGKILL)
    os.waitpid(p.pid, 0)
    os.close(p.fd)


def versus_nano(binary):
    nano = find_nano()
    root = tempfile.mkdtemp(prefix="tw-versus-")
    try:
        drive = os.path.join(root, "c")
        os.makedirs(os.path.join(drive, "ONDIX"))
        with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "w", newline="") as f:
            f.write("".join(f"SONG{i:04d}     Title of song number {i}\r\n" for i in range(1, 89)))
        text = os.path.join(root, "text.txt")
        with open(text, "w") as f:
            f.write("".join(f"Line {i} of the text, some words to fill it out a little\n"
                            for i in range(1, 89)))
        os.environ["HOME"] = root
        ours = Side([binary, "--sound", "off", "--drive", f"C={drive}"], "press any key")
        theirs = Side([nano, "--ignorercfiles", text], "Line 1 of") if nano else None
        run(ours, theirs)
        without_erase(ours)
    finally:
        shutil.rmtree(root)


def to_list(p):
    p.send(b"x")
    p.wait_for("Main Menu:")
    p.send(b"e")
    p.wait_for("Edit Menu")
    p.send(b"a")
    p.wait_for("Title of song number 12")


def figures_of_ours(side):
    p = side.start()
    to_list(p)
    step = median_bytes(p, DOWN)
    page = statistics.median(p.bytes_for(lambda: p.send(PGDN)) for _ in range(3))
    for _ in range(3):
        p.bytes_for(lambda: p.send(PGUP))
    p.bytes_for(lambda: p.send(b"a"))
    typed = p.bytes_for(lambda: p.send(b"1"))
    rubbed = p.bytes_for(lambda: p.send(b"\x7f"))
    p.bytes_for(lambda: p.send(b"\r"))
    winch = p.bytes_for(lambda: os.kill(p.pid, signal.SIGWINCH))
    stop(p)
    return {"step": step, "page": page, "typed": typed, "rubbed": rubbed, "winch": winch}


def figures_of_nano(side):
    p = side.start()
    for _ in range(22):  # the cursor to the bottom row: each Down then scrolls a line
        p.send(DOWN)
        p.drain(quiet=0.02)
    p.drain()
    step = median_bytes(p, DOWN)
    page = statistics.median(p.bytes_for(lambda: p.send(PGDN)) for _ in range(3))
    typed = p.bytes_for(lambda: p.send(b"1"))
    rubbed = p.bytes_for(lambda: p.send(b"\x7f"))
    winch = p.bytes_for(lambda: os.kill(p.pid, signal.SIGWINCH))
    stop(p)
    return {"step": step, "page": page, "typed": typed, "rubbed": rubbed, "winch": winch}


def latency(side, at_list):
    """Time from a Down to the first byte of the answer, median over the
    keys of one run."""
    p = side.start()
    if at_list:
        to_list(p)
    else:
        for _ in range(22):
            p.send(DOWN)
            p.drain(quiet=0.02)
    times = [side.first_byte_after(p, DOWN) for _ in range(STEPS)]
    stop(p)
    return statistics.median(times)


def start_time(side):
    p = PtyProgram(side.argv, 0.15)
    p.wait_for(side.ready)
    took = p.last_output - p.started
    stop(p)
    return took


def run(ours, theirs):
    mine = figures_of_ours(ours)
    other = figures_of_nano(theirs) if theirs else None
    keys, starts = {"ours": [], "nano": []}, {"ours": [], "nano": []}
    for _ in range(ROUNDS):
        keys["ours"].append(latency(ours, True))
        starts["ours"].append(start_time(ours))
        if theirs:
            keys["nano"].append(latency(theirs, False))
            starts["nano"].append(start_time(theirs))

    def line(what, key, goal):
        beside = f"nano {other[key]:.0f} B" if other else "nano not installed"
        print(f"{what}: {mine[key]:.0f} B ({beside}; {goal})")

    print("side by side with nano (80x25, TERM=xterm-256color):")
    line("  one-line step of the list", "step", "goal at most 105 B")
    line("  PgDn", "page", "goal at most 860 B")
    line("  a typed character in Add's line-number prompt", "typed", "goal at most 12 B")
    line("  a Backspace there", "rubbed", "goal at most 12 B")
    line("  repaint after SIGWINCH of the same size", "winch", "goal at most nano's")
    for what, values, goal in (("a key to the first byte of its answer", keys, 1.1),
                               ("start to the first screen", starts, 1.2)):
        ours_ms = statistics.median(values["ours"]) * 1000
        if theirs:
            nano_ms = statistics.median(values["nano"]) * 1000
            print(f"  {what}: {ours_ms:.3f} ms (nano {nano_ms:.3f} ms, {ours_ms / nano_ms:.2f}x; "
                  f"goal at most {goal}x; medians of {ROUNDS} alternating runs)")
        else:
            print(f"  {what}: {ours_ms:.3f} ms (nano not installed; goal at most {goal}x nano's)")


# Terminals without background-colour erase or character erase, and the
# goals of the one whose figures stand in the table of goals.
WITHOUT_ERASE = ("screen", "screen-256color", "vt100", "vt220", "xterm-mono")
WITHOUT_ERASE_GOALS = {"screen-256color": ("at most 130 B", "at most 2,600 B")}


def without_erase(ours):
    print("without background-colour erase or character erase (80x25):")
    for term in WITHOUT_ERASE:
        mine = figures_of_ours(Side(ours.argv, ours.ready, term))
        step_goal, winch_goal = WITHOUT_ERASE_GOALS.get(term, ("no goal", "no goal"))
        print(f"  TERM={term:16} one-line step {mine['step']:5.0f} B ({step_goal}); "
              f"repaint after SIGWINCH {mine['winch']:5.0f} B ({winch_goal})")


if __name__ == "__main__":
    main()
