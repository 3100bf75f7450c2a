"""The real terminal around the program: terminals of other sizes and the
terminal modes after every way out."""

import os
import signal
import subprocess
import tempfile
import unittest

import harness
from harness import Session

# Runs the program between two snapshots of the terminal's modes.
MODES_WRAPPER = """#!/bin/sh
stty -g > modes.before
"$@"
status=$?
stty -g > modes.after
exit $status
"""


class Terminal(unittest.TestCase):
    def test_small_terminal_waits_for_a_larger_one_then_shows_the_screen_centred(self):
        s = Session(args=["--sound", "bell"], width=70, height=20)
        self.addCleanup(s.close)
        scr = s.wait_for_text("80x25")
        self.assertFalse(scr.contains("Tunewright"))
        # Typed blind at the notice: thrown away, not done once it is gone.
        s.send("xead1\rs")
        s.wait_for(lambda scr: scr.contains("80x25") and s.bell_count() == 0, what="the notice")
        s.resize(100, 30)
        s.wait_for_text("press any key")
        self.assertTrue(s.wait_settled().contains("press any key"))
        s.send("x")
        s.wait_for_text("Main Menu:")
        scr = s.wait_settled()
        self.assertEqual(scr.cols(9, 30, 31), "╔═")  # frame at row 7, column 20 of the screen
        self.assertEqual(scr.cols(10, 45, 54), "Main Menu:")
        self.assertEqual({c.bg for c in scr.cells[0]}, {0})  # the border is black, not default
        self.assertEqual(s.bell_count(), 0)

    def test_ctrl_c_at_the_notice_ends_the_program_as_an_interrupt(self):
        s = Session(args=["--drive", "C=.", "--sound", "off"], start=False)
        self.addCleanup(s.close)
        s.expect_save_files()
        songs = b"".join(b"SONG%02d       Title %02d\r\n" % (i, i) for i in range(1, 6))
        data = s.put_data_file(songs)
        s.start()
        s.wait_for_text("press any key")
        s.send("xea")
        s.wait_for_text("Return to the edit menu")
        s.send("d1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG02", what="song 1 deleted")
        s.resize(80, 24)
        s.wait_for_text("80x25")
        s.send("s")  # not a save: thrown away with the notice up
        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 128 + signal.SIGINT)
        with open(data, "rb") as f:
            self.assertEqual(f.read(), songs)
        with open(data + ".save", "rb") as f:
            self.assertEqual(f.read(), songs[songs.index(b"SONG02"):])

    def test_terminal_modes_are_restored_on_every_way_out(self):
        ways = [
            ("quit", None, 0),
            ("SIGTERM", signal.SIGTERM, 128 + signal.SIGTERM),
            ("SIGHUP", signal.SIGHUP, 128 + signal.SIGHUP),
            ("SIGINT", signal.SIGINT, 128 + signal.SIGINT),
            ("crash", signal.SIGSEGV, 128 + signal.SIGSEGV),
            ("SIGQUIT from outside", signal.SIGQUIT, 128 + signal.SIGQUIT),
        ]
        for name, sig, want in ways:
            with self.subTest(name):
                work = tempfile.mkdtemp(prefix="tw-modes-")
                self.addCleanup(subprocess.run, ["rm", "-rf", work])
                wrapper = os.path.join(work, "modes.sh")
                with open(wrapper, "w") as f:
                    f.write(MODES_WRAPPER)
                os.chmod(wrapper, 0o755)
                s = Session(wrapper, args=[harness.BINARY, "--sound", "off"], cwd=work)
                self.addCleanup(s.close)
                s.wait_for_text("press any key")
                if sig is None:
                    s.send("xq")
                    s.wait_for_text("Press any key to continue...")
                    s.send("y")
                else:
                    program = harness.children_of(s.pid())[0]
                    os.kill(program, sig)
                self.assertEqual(s.wait_exit(), want)
                with open(os.path.join(work, "modes.before")) as b, \
                        open(os.path.join(work, "modes.after")) as a:
                    self.assertEqual(a.read(), b.read())


if __name__ == "__main__":
    harness.main()
