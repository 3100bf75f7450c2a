"""A data file full of control bytes reaches the terminal only as pictures.

The program runs on a pseudo-terminal of this test's own, and every byte it
writes there is read back. The data file holds ESC, BEL, CSI (0x9B), NUL and
the other C0 and C1 bytes, some of them in sequences that would clear the
screen, set the window title or change colours if they went out raw. While the
song list shows the file, the output must be valid UTF-8 holding no C1 code
point, no BEL, no DEL and no C0 byte outside the program's own escape
sequences (and the line ends and backspace that cursor motion may use), and the
code page 437 picture of every byte of the file must appear in it.
"""

import fcntl
import os
import re
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import harness

# Code page 437 pictures of the bytes below 32 and of 127; the bytes from 128
# up are Python's cp437 codec.
LOW_PICTURES = ("\u0020\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642"
                "\u2640\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8"
                "\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def picture(byte):
    if byte < 32:
        return LOW_PICTURES[byte]
    if byte == 127:
        return "\u2302"
    return bytes([byte]).decode("cp437")


def line(name, title):
    assert len(name) == 8 and len(title) <= 25
    return name + b" " * 5 + title


# Line ends (10, 13) and the end-of-file byte (26) are the file's structure, not
# content; NUL is dropped by the reader, so it is in the file but never shown.
C0 = [b for b in range(1, 32) if b not in (10, 13, 26)]
SHOWN_LINES = [
    line(bytes(C0[:8]), bytes(C0[8:]) + b"\x7f"),
    line(bytes(range(0x80, 0x88)), bytes(range(0x88, 0xA0))),
    # Sequences that would act on a terminal if passed on as they stand: clear
    # the screen, set the title (ended by BEL), colours by a C1 CSI, alone and
    # in its UTF-8 form.
    line(b"\x1b[2J\x1b]0;", b"pwned\x07\x9b31m\xc2\x9b1m\x00\xff"),
]
DATA = b"".join(l + b"\r\n" for l in SHOWN_LINES)
SHOWN_BYTES = sorted(set(DATA) - {0, 10, 13, 32})

# The program's own escape sequences: CSI, a character set choice, and the
# two-byte ones (keypad, cursor save and restore, index). The string
# introducers (OSC, DCS, PM, APC, SOS) are left out: the program sends none,
# and any found is an error.
OWN_SEQUENCE = re.compile(r"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[()*+][0-~]|\x1b[0-9=><DEHMNOZc78]")
# Left by cursor motion after the sequences are taken out.
MOTION = set("\r\n\b")


class Pty:
    """The program on a fresh 80x25 pseudo-terminal; all its output is kept."""

    def __init__(self, args, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": cwd,
               "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}
        self.process = subprocess.Popen(
            [harness.BINARY, *args], cwd=cwd, env=env, stdin=slave, stdout=slave,
            stderr=slave, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.output = b""
        self.mark = 0  # where the output after the last key begins

    def read_some(self, timeout):
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.master, 65536)
        except OSError:  # the program has ended and closed the terminal
            data = b""
        self.output += data
        return bool(data)

    def wait_for(self, marker, timeout=5.0):
        """Reads until `marker` has come after the last key sent."""
        deadline = time.monotonic() + timeout
        while marker not in self.output[self.mark:]:
            if time.monotonic() > deadline:
                raise AssertionError(f"{marker!r} never came; the output so far: {self.output[-2000:]!r}")
            self.read_some(0.05)

    def settle(self, quiet=0.3, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.read_some(quiet):
            if time.monotonic() > deadline:
                raise AssertionError("the output never settled")

    def send(self, keys):
        self.mark = len(self.output)
        os.write(self.master, keys)

    def finish(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None or self.read_some(0.05):
            if time.monotonic() > deadline:
                self.process.kill()
                raise AssertionError("the program did not end")
            self.read_some(0.05)
        os.close(self.master)
        return self.process.wait()


class ControlBytesTest(unittest.TestCase):
    def test_control_bytes_of_a_data_file_are_shown_as_pictures(self):
        drive = tempfile.mkdtemp(prefix="tw-ctl-")
        self.addCleanup(shutil.rmtree, drive, True)
        os.makedirs(os.path.join(drive, "ONDIX"))
        with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "wb") as f:
            f.write(DATA)

        term = Pty(["--drive", "C=."], drive)
        term.wait_for(b"press any key")
        term.send(b"x")
        term.wait_for(b"Main Menu:")
        term.send(b"e")
        term.wait_for(b"Edit Menu")
        term.send(b"a")
        term.wait_for(b"eturn to the edit menu")
        term.settle()
        term.send(b"r")
        term.wait_for(b"Edit Menu")
        term.send(b"r")
        term.wait_for(b"Main Menu:")
        term.send(b"q")
        term.wait_for(b"Press any key to continue")
        term.send(b"x")
        self.assertEqual(term.finish(), 0)

        out = term.output
        for raw in (b"\x1b[2J\x1b]0;", b"\x07", b"\x9b31m", b"\x00", b"\x7f"):
            self.assertNotIn(raw, out)
        text = out.decode("utf-8")  # a raw byte from 128 up would not decode
        c1 = sorted({hex(ord(c)) for c in text if 0x80 <= ord(c) <= 0x9F})
        self.assertEqual(c1, [], "C1 code points reached the terminal")
        plain = OWN_SEQUENCE.sub("", text)
        stray = sorted({hex(ord(c)) for c in plain
                        if (ord(c) < 32 or ord(c) == 127) and c not in MOTION})
        self.assertEqual(stray, [], "control bytes outside the program's own sequences")

        missing = [hex(b) for b in SHOWN_BYTES if picture(b) not in plain]
        self.assertEqual(missing, [], "pictures of these bytes were never shown")
        # Whole runs of the file as the list shows them, picture for byte.
        for run in (b"\x1b[2J\x1b]0;", bytes(range(0x80, 0x88))):
            self.assertIn("".join(picture(b) for b in run), plain)


if __name__ == "__main__":
    harness.main()
