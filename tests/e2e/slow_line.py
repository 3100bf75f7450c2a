#!/usr/bin/env python3
"""A slow serial line between the terminal and a program, for the tests.

    slow_line.py BAUD PROGRAM [ARGS...]

Runs PROGRAM on a pseudo-terminal of its own, set to BAUD and to the size of
the terminal this runs in, passes the keys typed here on at once, and takes
what the program writes as the line would: BAUD / 10 bytes a second (a start
bit, 8 bits, a stop bit), which it writes here. Ends with the program's exit
status once it has passed on all the program wrote.
"""

import fcntl
import os
import pty
import select
import sys
import termios
import time
import tty

TICK = 0.01  # bytes are taken a tick's worth at a time


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    baud = int(sys.argv[1])
    speed = getattr(termios, f"B{baud}")
    size = fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        modes = termios.tcgetattr(0)
        modes[4] = modes[5] = speed
        termios.tcsetattr(0, termios.TCSANOW, modes)
        os.execvp(sys.argv[2], sys.argv[2:])
    rate = baud / 10
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    free_at = 0.0  # when the line has carried what it was given
    keyboard = True
    try:
        while True:
            wait = max(0.0, free_at - time.monotonic())
            readable = ([0] if keyboard else []) + ([fd] if wait == 0 else [])
            ready, _, _ = select.select(readable, [], [], wait or None)
            if 0 in ready:
                keys = os.read(0, 1024)
                if keys:
                    os.write(fd, keys)
                keyboard = bool(keys)
            if fd in ready:
                try:
                    data = os.read(fd, max(1, int(rate * TICK)))
                except OSError:  # the program ended and all it wrote was taken
                    break
                if not data:
                    break
                os.write(1, data)
                free_at = max(free_at, time.monotonic()) + len(data) / rate
    finally:
        termios.tcsetattr(0, termios.TCSAFLUSH, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
