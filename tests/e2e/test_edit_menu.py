"""The edit menu through the real terminal: the path entry, break, loading a file."""

import os
import time
import unittest

import harness
from harness import Session

SONGS = b"SONG01        First song\r\nSONG02        Second song\r\n"


class EditMenuTest(unittest.TestCase):
    def start(self, files=None):
        s = Session(args=["--drive", "C=."], start=False)  # the drive is its working directory
        self.addCleanup(s.close)
        for relative, data in (files or {}).items():
            path = os.path.join(s.tmp, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        s.start()
        s.to_edit_menu()
        return s

    def test_break_during_the_path_entry_ends_the_program(self):
        s = self.start()
        s.send("p")
        s.wait_for_text("Type Path:? ")
        s.send("c:\\so")
        s.send_keys("C-c")
        scr = s.wait_for_text("Hit any key to return to system")
        self.assertTrue(scr.contains("c:\\so*Break*"), scr.dump())
        self.assertFalse(s.exited())  # the exit wait holds the screen
        # Keys typed during the wait's short delay are thrown away, so keep
        # pressing one until the program has ended.
        deadline = time.monotonic() + 5
        while not s.exited() and time.monotonic() < deadline:
            s.send("x")
            time.sleep(0.05)
        self.assertEqual(s.wait_exit(), 0)

    def test_typed_text_backspace_and_enter_reach_the_entry(self):
        s = self.start()
        s.send("P")
        s.wait_for_text("Type Path:? ")
        s.send("d:\\songx")
        scr = s.wait_for(lambda scr: scr.cols(21, 15, 34) == "Type Path:? d:\\songx",
                         what="the typed path")
        self.assertEqual(scr.fg(21, 27), 15)
        s.send_keys("BSpace")
        s.wait_for(lambda scr: scr.cols(21, 27, 34) == "d:\\song ", what="the Backspace")
        s.send("s")
        s.send_keys("Enter")
        scr = s.wait_for(lambda scr: scr.cols(8, 20, 28) == "D:\\SONGS ", what="the new path")
        self.assertEqual(scr.text(21).strip(), "")  # the menu is drawn again

    def test_accept_shows_the_list_and_return_comes_back(self):
        s = self.start({"ondix/jukebox.dat": SONGS})  # found whatever the case on disk
        s.send("a")
        scr = s.wait_for_text("Return to the edit menu")
        self.assertEqual(scr.cols(5, 14, 27), " 1    SONG01  ")
        self.assertEqual(scr.cols(6, 20, 41), "SONG02     Second song")
        s.send("r")
        scr = s.wait_for_text("Edit Menu")
        self.assertEqual(scr.cols(11, 33, 43), "JUKEBOX.DAT")

    def test_a_missing_file_shows_its_message_and_the_menu_comes_back(self):
        s = self.start({"ONDIX/OTHER.DAT": SONGS})
        s.send("a")
        scr = s.wait_for_text("File not found")
        self.assertEqual(scr.cols(21, 15, 28), "File not found")
        self.assertEqual((scr.fg(21, 15), scr.bg(21, 15)), (15, 0))
        s.send("x")
        scr = s.wait_for(lambda scr: not scr.contains("File not found"), what="the menu again")
        self.assertTrue(scr.contains("Edit Menu"), scr.dump())
        self.assertEqual(scr.cols(8, 20, 27), "C:\\ONDIX")
        s.send("r")
        s.wait_for_text("Main Menu:")  # still running
        self.assertFalse(s.exited())


if __name__ == "__main__":
    harness.main()
