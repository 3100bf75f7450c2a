"""The create screen through the real terminal: writing a new file, asking before replacing."""

import os
import unittest

import harness
from harness import Session

NEW_FILE = b"********     New File\r\n"
SONGS = b"SONG01        First song\r\nSONG02        Second song\r\n"


class CreateTest(unittest.TestCase):
    def start(self, existing=None):
        s = Session(args=["--drive", "C=."], start=False)  # the drive is its working directory
        self.addCleanup(s.close)
        os.makedirs(os.path.join(s.tmp, "ONDIX"))
        self.data = os.path.join(s.tmp, "ONDIX", "JUKEBOX.DAT")
        if existing is not None:
            with open(self.data, "wb") as f:
                f.write(existing)
        s.start()
        s.wait_for_text("press any key")
        s.send("x")
        s.wait_for_text("Main Menu:")
        s.send("c")
        s.wait_for_text("Create an Ondix file")
        return s

    def read_data(self):
        with open(self.data, "rb") as f:
            return f.read()

    def test_create_at_once_writes_the_new_file(self):
        s = self.start()
        s.send("c")
        s.wait_for_text("Main Menu:")
        self.assertEqual(self.read_data(), NEW_FILE)
        self.assertEqual(len(NEW_FILE), 23)

    def test_create_over_an_existing_file_asks_and_n_keeps_it(self):
        s = self.start(existing=SONGS)
        s.send("C")
        scr = s.wait_for_text("File exists. Replace it (Y/N)?")
        self.assertEqual(scr.cols(21, 15, 44), "File exists. Replace it (Y/N)?")
        self.assertEqual((scr.fg(21, 15), scr.bg(21, 15)), (11, 0))
        s.send("n")
        scr = s.wait_for(lambda scr: not scr.contains("File exists"), what="the create screen")
        self.assertTrue(scr.contains("Create an Ondix file"), scr.dump())
        self.assertEqual(self.read_data(), SONGS)
        s.send("r")
        s.wait_for_text("Main Menu:")
        self.assertEqual(self.read_data(), SONGS)


if __name__ == "__main__":
    harness.main()
