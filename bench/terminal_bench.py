"""Figures of the real terminal (a benchmark, not a test).

    python3 bench/terminal_bench.py /path/to/tunewright

Runs the program on a pseudo-terminal of its own (80x25, TERM=xterm-256color)
and prints:
- the CPU time it uses in 5 s of waiting at the main menu (goal: under 1% of
  one core);
- the bytes written to the terminal for going back from the sort notice to
  the main menu, next to the bytes of a full 80x25 repaint of the same menu
  (forced by a change of the window size).
"""

import os
import sys
import time

from pty_program import PtyProgram, cpu_seconds, set_size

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


if __name__ == "__main__":
    main()
