"""Line entry in the real program: editing keys as the terminal sends them,
and whole lines read from input that is not a terminal."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness
from harness import Session

EXAMPLE_DRIVE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                             "..", "..", "examples", "drive-c")


class LineEntryTest(unittest.TestCase):
    def test_editing_keys_from_the_terminal_reach_the_entry(self):
        s = Session(args=["--drive", "C=.", "--sound", "bell"])
        self.addCleanup(s.close)
        s.to_edit_menu()
        s.send("p")
        s.wait_for_text("Type Path:? ")
        # "d:\sgs", then Home, Ctrl+Right to "sgs", Right, insert "on".
        s.send("d:\\sgs")
        s.send_keys("Home", "C-Right", "Right", "Ins")
        s.send("on")
        scr = s.wait_for(lambda scr: scr.cols(21, 15, 34) == "Type Path:? d:\\songs",
                         what="the inserted letters")
        self.assertEqual(scr.cursor, (21, 33))  # on the "g"
        # Still inserting, " extra" goes in before the "g"; Ctrl+Left, Left and
        # Ctrl+End cut from the blank on; F1 is ignored, Up refused with the
        # bell, and "gs" is typed at the end again.
        s.send(" extra")
        s.send_keys("C-Left", "Left", "C-End", "F1", "Up")
        s.wait_for_bells(1)
        s.send("gs")
        s.send_keys("Enter")
        scr = s.wait_for(lambda scr: scr.cols(8, 20, 28) == "D:\\SONGS ", what="the new path")
        self.assertEqual(s.bell_count(), 1)

    def test_redirected_input_gives_whole_lines(self):
        tmp = tempfile.mkdtemp(prefix="tw-e2e-")
        self.addCleanup(shutil.rmtree, tmp, True)
        drive = os.path.join(tmp, "c")
        shutil.copytree(EXAMPLE_DRIVE, drive)
        # Song 1's title: an unquoted comma is asked for again; the next line
        # keeps its UTF-8 letter as code page 437, loses byte 26 and its
        # trailing blanks. Then save; the end of the input ends the program.
        keys = (b"xEAE1 \r\nT" b"a,b\r\n" b"Caf\xc3\xa9 \x1a au lait   \r\n" b"RS")
        r = subprocess.run([harness.BINARY, "--drive", "C=" + drive, "--sound", "off"],
                           input=keys, capture_output=True, timeout=10, cwd=tmp)
        with open(os.path.join(drive, "ONDIX", "JUKEBOX.DAT"), "rb") as f:
            first = f.read().split(b"\r\n")[0]
        self.assertEqual(first, b"TINROBOT     Caf\x82  au lait", r.stdout.decode("utf-8"))


if __name__ == "__main__":
    harness.main()
