"""Figures of the real terminal (a benchmark, not a test).

    python3 bench/terminal_bench.py /path/to/tunewright

Runs the program on a pseudo-terminal of its own (80x25, TERM=xterm-256color)
and prints:
- the CPU time it uses in 5 s of waiting at the main menu (goal: under 1% of
  one core);
- the bytes written to the terminal for going back from the sort notice to
  the main menu, next to the bytes of a full 80x25 repaint of the same menu
  (forced by a change of the window size);
- a table of its own for the terminals without background-colour erase or
  character erase (screen, screen-256color, vt100, vt220, xterm-mono): the
  one-line step and the repaint after SIGWINCH there, beside nano and vim on
  the same lines as in bench/peer_figures.py (goals for screen-256color at
  most 130 and 2,600 B). The side-by-side figures on xterm-256color are
  bench/peer_figures.py's.
"""

import os
import sys
import tempfile
import time

from bench_report import Spread, Table, by_turns
from peer_figures import peer_runners
from pty_program import PtyProgram, cpu_seconds, set_size

ROUNDS = 3  # runs by turns on each terminal without the erases: bytes vary little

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
    without_erase(os.path.abspath(sys.argv[1]))


# Terminals without background-colour erase or character erase, and the
# goals of the one whose figures stand in the table of goals.
WITHOUT_ERASE = ("screen", "screen-256color", "vt100", "vt220", "xterm-mono")
WITHOUT_ERASE_GOALS = {"screen-256color": (130, 2600)}


def without_erase(binary):
    """The one-line step and the repaint after SIGWINCH on each terminal
    without those erases, beside nano and vim on the same lines."""
    table = Table(f"Without background-colour erase or character erase (80x25; medians, min-max, "
                  f"of {ROUNDS} runs by turns)")
    for term in WITHOUT_ERASE:
        with tempfile.TemporaryDirectory(prefix="tw-no-erase-") as root:
            runners, absent = peer_runners(binary, root, term)
            samples = by_turns(ROUNDS, runners)
        step_goal, winch_goal = WITHOUT_ERASE_GOALS.get(term, (None, None))
        for figure, name, goal in (("down", "one-line step (Down)", step_goal),
                                   ("winch", "repaint after SIGWINCH", winch_goal)):
            got = {n: Spread(k[0] for s in samples[n] for k in s[figure]) for n in samples}
            cells = [got[n].text(unit=" B") if n in got else None
                     for n in ("tunewright", "nano", "vim")]
            table.row(f"TERM={term}: {name}, bytes", *cells, goal=f"at most {goal:,} B" if goal else "",
                      met=None if goal is None else got["tunewright"].median <= goal)
    if absent:
        table.title += f"; not installed: {', '.join(absent)}"
    table.print()


if __name__ == "__main__":
    main()
