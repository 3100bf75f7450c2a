"""Line entry in the real program: editing keys as the terminal sends them."""

import unittest

import harness
from harness import Session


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


if __name__ == "__main__":
    harness.main()
