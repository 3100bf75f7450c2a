"""The real program on a pseudo-terminal of its own, for the benchmarks."""

import fcntl
import os
import pty
import select
import struct
import termios
import time


def set_size(fd, rows, cols):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def peak_memory_kib(pid):
    """The most memory the process has held so far (VmHWM), in KiB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise SystemExit("no VmHWM in /proc")


def cpu_seconds(pid):
    """CPU time of the process so far; schedstat counts in nanoseconds."""
    try:
        with open(f"/proc/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except OSError:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class PtyProgram:
    """Starts `argv` at 80x25 (TERM=xterm-256color unless told) and keeps all
    it writes. The screen counts as drawn once nothing has come for `quiet`
    seconds."""

    def __init__(self, argv, quiet, term="xterm-256color"):
        self.quiet = quiet
        self.started = time.monotonic()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            set_size(0, 25, 80)
            env = dict(os.environ, TERM=term, LC_ALL="C.UTF-8")
            os.execve(argv[0], argv, env)
        self.output = bytearray()
        self.last_output = self.started

    def drain(self, quiet=None, limit=20.0):
        """Reads until the program has been silent for `quiet` seconds."""
        quiet = self.quiet if quiet is None else quiet
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.last_output = time.monotonic()
            self.output += data
        raise SystemExit("the program did not stop drawing")

    def wait_for(self, text, limit=20.0):
        deadline = time.monotonic() + limit
        while text.encode() not in self.output:
            if time.monotonic() > deadline:
                raise SystemExit(f"the program never showed {text!r}")
            self.drain(quiet=0.02, limit=limit)
        self.drain()

    def to_edit_menu(self, limit=20.0):
        """From the welcome screen to the edit menu: any key, then E at the
        main menu."""
        self.wait_for("press any key", limit=limit)
        self.send(b"x")
        self.wait_for("Main Menu:", limit=limit)
        self.send(b"e")
        self.wait_for("Edit Menu", limit=limit)

    def send(self, data):
        os.write(self.fd, data)

    def bytes_for(self, action):
        before = len(self.output)
        action()
        self.drain()
        return len(self.output) - before
