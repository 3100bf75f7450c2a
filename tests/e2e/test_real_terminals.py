"""The program on the terminals users have: a pane that still shows text,
other TERM types, a terminal that cannot be driven, and job control from an
interactive shell."""

import os
import shutil
import signal
import subprocess
import tempfile
import unittest

import harness
from harness import Session

SONGS = b"".join(b"SONG%04d     Title of song number %d\r\n" % (i, i) for i in range(1, 31))

# Every terminal the program is drawn on, with the colours it has:
# 16, 8 (bright as bold) or none (bright as bold, a background as reverse).
MATRIX = [("xterm", 8), ("xterm-256color", 16), ("screen", 8), ("screen-256color", 16),
          ("tmux-256color", 16), ("linux", 8), ("vt100", 0), ("vt220", 0)]
# vt100 cannot hide its cursor.
CURSOR_ALWAYS_SHOWN = {"vt100"}


def visible(cell):
    """What the user sees of a cell: a blank shows only its background (or
    reverse video)."""
    if cell.ch == " " and not cell.reverse:
        return (" ", cell.bg)
    return (cell.ch, cell.fg, cell.bg, cell.bold, cell.blink, cell.reverse)


def differences(got, want):
    """Cells whose visible state differs. Blanks at the end of a row that
    were erased in the current background are not reported by tmux (their
    background reads as None), so a None background matches any."""
    found = []
    for r in range(1, want.height + 1):
        for c in range(1, len(want.cells[0]) + 1):
            a, b = visible(got.cell(r, c)), visible(want.cell(r, c))
            if a == b:
                continue
            if a[0] == b[0] == " " and None in (a[1], b[1]):
                continue
            found.append((r, c, a, b))
    return found


def as_shown_by(cell, colours):
    """How a cell of the 16-colour capture looks on a terminal with fewer."""
    if colours == 16 or cell.ch == " " and colours == 8:
        return visible(cell)
    fg = cell.fg if cell.fg is not None else 7
    if colours == 8:
        return (cell.ch, fg % 8, cell.bg, fg >= 8, cell.blink, False)
    if cell.ch == " ":
        return (" ", None) if not cell.bg else (" ", "reverse")
    return (cell.ch, None, None, fg >= 8, cell.blink, bool(cell.bg))


def monochrome(cell):
    if cell.ch == " ":
        return (" ", "reverse" if cell.reverse else None)
    return (cell.ch, None, None, cell.bold, cell.blink, cell.reverse)


def private_terminfo(test, source):
    """A terminfo directory in the test's scratch with the entry of `source`
    compiled by tic; skips the test where tic is missing."""
    if not shutil.which("tic"):
        raise unittest.SkipTest("tic (ncurses-bin) is not installed")
    work = tempfile.mkdtemp(prefix="tw-terminfo-")
    test.addCleanup(shutil.rmtree, work, True)
    with open(os.path.join(work, "entry.src"), "w") as f:
        f.write(source)
    entries = os.path.join(work, "terminfo")
    subprocess.run(["tic", "-x", "-o", entries, os.path.join(work, "entry.src")], check=True,
                   capture_output=True)
    return entries


class RealTerminals(unittest.TestCase):
    def session(self, **options):
        s = Session(args=["--sound", "off", "--drive", "C=."], start=False, **options)
        self.addCleanup(s.close)
        s.put_data_file(SONGS)
        s.start()
        return s

    def test_the_first_screen_holds_only_its_own_cells_from_a_pane_full_of_text(self):
        for term in ("xterm-256color", "tmux-256color"):
            with self.subTest(term):
                clean = self.session(term=term)
                clean.wait_for_text("press any key")
                want = clean.wait_settled()
                full = self.session(term=term, before="seq 1 40")
                full.wait_for_text("press any key")
                got = full.wait_settled()
                for row in range(1, 26):
                    self.assertEqual(got.text(row), want.text(row), f"row {row}")
                self.assertEqual(differences(got, want), [])

    def test_a_terminal_that_cannot_address_the_cursor_is_refused(self):
        # Besides terminals without a cursor address, one whose address takes
        # strings (which the terminfo library reads as pointers).
        entries = private_terminfo(self, "hostile-cup|cursor addressed by strings,\n"
                                   "\tcols#80, lines#25, clear=\\E[H\\E[2J, el=\\E[K,\n"
                                   "\tcup=%p1%s%p2%s,\n")
        # An unset or empty TERM names no terminal at all.
        for term, told in ((None, "TERM is not set"), ("", "TERM is not set"),
                           ("dumb", "TERM=dumb"), ("no-such-terminal", "TERM=no-such-terminal"),
                           ("hostile-cup", "TERM=hostile-cup")):
            with self.subTest(term=term):
                master, slave = os.openpty()
                self.addCleanup(os.close, master)
                home = tempfile.mkdtemp(prefix="tw-dumb-")
                self.addCleanup(subprocess.run, ["rm", "-rf", home])
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                       "LC_ALL": "C.UTF-8"}
                if term is not None:
                    env["TERM"] = term
                if term == "hostile-cup":
                    env["TERMINFO"] = entries
                r = subprocess.run([harness.BINARY], stdin=slave, stdout=slave,
                                   stderr=subprocess.PIPE, env=env, cwd=home, timeout=10)
                os.close(slave)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode(),
                                 f"tunewright: cannot drive the terminal ({told})\n")

    def test_capabilities_it_cannot_use_are_left_out(self):
        # xterm's entry with colours that take a string and a scrolling
        # region that divides the smallest integer by -1: the program runs
        # as on a terminal without them.
        entries = private_terminfo(self, "hostile-optional|xterm with unusable strings,\n"
                                   "\tsetaf=%p1%s, setab=%p1%l%d,\n"
                                   "\tcsr=%{0}%{2147483647}%-%{1}%-%{0}%{1}%-%/%d,\n"
                                   "\tuse=xterm-256color,\n")
        s = self.session(term="hostile-optional", env={"TERMINFO": entries})
        s.wait_for_text("press any key")
        s.send("x")
        s.wait_for_text("Main Menu:")
        s.send("q")
        s.wait_for_text("Press any key to continue...")
        s.send("y")
        self.assertEqual(s.wait_exit(), 0)

    def test_stopped_from_outside_and_continued_with_fg(self):
        for sig in (signal.SIGSTOP, signal.SIGTSTP):
            with self.subTest(signal.Signals(sig).name):
                s = self.session(shell=True)
                s.wait_for_text("press any key")
                s.send("x")
                s.wait_for_text("Main Menu:")
                s.send("e")
                menu = s.wait_for_text("Edit Menu")
                os.kill(s.pid(), sig)
                s.wait_for_text("Stopped")
                s.send("fg\r")
                scr = s.wait_for(lambda scr: not scr.contains("Stopped") and
                                 scr.contains("Edit Menu"), what="the whole screen again")
                self.assertEqual(differences(s.wait_settled(), menu), [])
                modes = subprocess.run(["stty", "-a", "-F", s.pane_tty()], capture_output=True,
                                       text=True).stdout.split()
                for flag in ("-icanon", "-echo", "-isig", "-icrnl", "-ixon"):
                    self.assertIn(flag, modes)
                s.send("p")
                s.wait_for_text("Type Path:? ")
                s.send("d:\\songs")
                s.send_keys("Enter")
                s.wait_for(lambda scr: scr.cols(8, 20, 28) == "D:\\SONGS ", what="the new path")

    def test_every_terminal_draws_every_screen_as_xterm_256color_does(self):
        def screens(term):
            s = self.session(term=term)
            shots = []
            s.wait_for_text("press any key")
            s.send("x")
            s.wait_for_text("Main Menu:")
            shots.append(s.wait_settled())
            s.send("e")
            s.wait_for_text("Edit Menu")
            s.send("a")
            s.wait_for_text("Title of song number 12")
            s.send_keys("Down", "Down", "PgDn")
            s.wait_for_text("Title of song number 26")
            shots.append(s.wait_settled())
            s.send("a")
            s.wait_for_text("line to add:")
            s.send("12")
            shots.append(s.wait_settled())
            s.send_keys("BSpace", "BSpace", "Enter")  # nothing typed: cancelled
            s.wait_for_text("Title of song number 26")
            s.send("rrq")
            s.wait_for_text("Press any key to continue")
            s.send("y")
            self.assertEqual(s.wait_exit(), 0)
            shots.append(s.wait_settled())
            return shots

        want = screens("xterm-256color")
        for term, colours in MATRIX:
            if term == "xterm-256color":
                continue
            with self.subTest(term):
                for n, (got, base) in enumerate(zip(screens(term), want)):
                    bad = []
                    for r in range(1, 26):
                        for c in range(1, 81):
                            g, w = got.cell(r, c), base.cell(r, c)
                            if colours == 16:
                                a, b = visible(g), visible(w)
                                if a != b and not (a[0] == b[0] == " " and None in (a[1], b[1])):
                                    bad.append((r, c, a, b))
                            else:
                                a = monochrome(g) if colours == 0 else visible(g)
                                b = as_shown_by(w, colours)
                                if a != b and not (a[0] == b[0] == " " and
                                                   None in (a[1:] + b[1:])):
                                    bad.append((r, c, a, b))
                    self.assertEqual(bad[:5], [], f"screen {n + 1}:\n{got.dump()}")
                    # After the end the pane's process is gone and tmux, not
                    # the program, decides whether its cursor shows.
                    ended = n == len(want) - 1
                    if term not in CURSOR_ALWAYS_SHOWN and not ended:
                        self.assertEqual(got.cursor_visible, base.cursor_visible,
                                         f"screen {n + 1}:\n{got.dump()}")
                    if base.cursor_visible or ended:
                        self.assertEqual(got.cursor, base.cursor, f"screen {n + 1}")


if __name__ == "__main__":
    harness.main()
