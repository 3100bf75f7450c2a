"""The song list through the real terminal: paging, the four operations, save, return."""

import os
import unittest

import harness
from harness import Session


def song_line(name, title):
    return (name + " " * 8)[:8] + " " * 5 + title


SONGS = [song_line(f"SONG{i:02}", f"Title {i:02}") for i in range(1, 21)]


def file_bytes(lines):
    return b"".join(line.encode("ascii") + b"\r\n" for line in lines)


class SongListTest(unittest.TestCase):
    def open_list(self, s):
        """From the welcome screen through E and A to the song list."""
        s.wait_for_text("press any key")
        s.send("x")
        s.wait_for_text("Main Menu:")
        s.send("e")
        s.wait_for_text("Edit Menu")
        s.send("a")
        return s.wait_for_text("Return to the edit menu")

    def start(self):
        s = Session(args=["--drive", "C=.", "--sound", "bell"], start=False)  # the drive is its working directory
        self.addCleanup(s.close)
        os.makedirs(os.path.join(s.tmp, "ONDIX"))
        self.data = os.path.join(s.tmp, "ONDIX", "JUKEBOX.DAT")
        with open(self.data, "wb") as f:
            f.write(file_bytes(SONGS))
        s.start()
        return s

    def saved_bytes(self):
        with open(self.data, "rb") as f:
            return f.read()

    def first_number(self, s, expected):
        return s.wait_for(lambda scr: scr.cols(5, 14, 17) == expected, what=f"line {expected}")

    def test_page_edit_delete_add_move_then_save(self):
        s = self.start()
        scr = self.open_list(s)
        self.assertEqual(scr.cols(5, 14, 40), " 1    SONG01     Title 01  ")
        self.assertEqual((scr.fg(5, 15), scr.fg(5, 20), scr.fg(5, 31)), (12, 10, 11))
        self.assertEqual(scr.bg(5, 31), 1)

        s.send_keys("PgDn")
        scr = self.first_number(s, " 9  ")
        self.assertEqual(scr.cols(16, 14, 25), " 20   SONG20")
        s.send_keys("PgDn")  # at the last page: a tone, nothing drawn
        s.wait_for_bells(1)
        s.send_keys("PgUp")
        self.first_number(s, " 1  ")

        # Edit: a new file name for line 3 keeps its title; a new title for 4.
        s.send("e")
        s.wait_for_text("Please type in the number of the song to edit:?")
        s.send("3\r")
        s.wait_for_text("Current Filename: SONG03")
        s.send("f")
        s.wait_for_text("Please type the new filename for song number 3 :?")
        s.send("newname.sng\r")
        s.wait_for_text("Current Filename: NEWNAME.")
        s.send("r")
        scr = s.wait_for(lambda scr: scr.cols(7, 20, 27) == "NEWNAME.", what="the new name")
        self.assertEqual(scr.cols(7, 31, 38), "Title 03")
        s.send("E")
        s.wait_for_text("to edit:?")
        s.send("4\r")
        s.wait_for_text("Current Filename: SONG04")
        s.send("t")
        s.wait_for_text("Please type the new title for song number 4 :?")
        s.send("Fresh title\r")
        s.wait_for_text("Current Title: Fresh title")
        s.send("r")
        s.wait_for(lambda scr: scr.cols(8, 31, 41) == "Fresh title", what="the new title")

        # Delete line 1.
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send("1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG02", what="line 1 gone")

        # Add after the last song (line 20 of 19).
        s.send("a")
        s.wait_for_text("Please type the number of the line to add:?")
        s.send("20\r")
        s.wait_for_text("Please type the new filename for song number 20 :?")
        s.send("added\r")
        s.wait_for_text("Please type the new title for song number 20 :?")
        s.send("An added song\r")
        s.wait_for_text("Return to the edit menu")

        # Move: exchange 2 and 5, then overwrite 2 with 10.
        s.send("m")
        s.wait_for_text("Please type the number of the line to move:?")
        s.send("2\r")
        s.wait_for_text("Please type the number of the line to move to:?")
        s.send("5\r")
        s.wait_for_text("Do you wish to Exchange or Overwrite line 5 ?")
        s.send("e")
        s.wait_for_text("Return to the edit menu")
        s.send("m")
        s.wait_for_text("line to move:?")
        s.send("10\r")
        s.wait_for_text("line to move to:?")
        s.send("2\r")
        s.wait_for_text("Overwrite line 2 ?")
        s.send("o")
        before_save = self.first_number(s, " 8  ")  # the page of the overwritten line

        expected = list(SONGS)
        expected[2] = "NEWNAME." + "    " + SONGS[2][12:]
        expected[3] = song_line("SONG04", "Fresh title")
        del expected[0]
        expected.append(song_line("ADDED", "An added song"))
        expected[1], expected[4] = expected[4], expected[1]
        moved = expected.pop(9)
        expected[1] = moved
        self.assertEqual(self.saved_bytes(), file_bytes(SONGS), "nothing is written before S")

        s.send("s")
        saved = file_bytes(expected)
        s.wait_for(lambda scr: self.saved_bytes() == saved, what="the saved file")
        after_save = s.wait_settled()
        self.assertTrue(after_save.same_cells(before_save), after_save.dump())

        s.send("r")
        s.wait_for_text("Edit Menu")
        s.send("r")
        s.wait_for_text("Main Menu:")

    def test_return_twice_saves_nothing(self):
        s = self.start()
        self.open_list(s)
        s.send("d")
        s.wait_for_text("song to delete:?")
        s.send("1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG02", what="line 1 gone")
        s.send("R")
        s.wait_for_text("Edit Menu")
        s.send("R")
        s.wait_for_text("Main Menu:")
        self.assertEqual(self.saved_bytes(), file_bytes(SONGS))


if __name__ == "__main__":
    harness.main()
