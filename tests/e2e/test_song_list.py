"""The song list through the real terminal: paging, the four operations, save, return."""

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
        return s.open_list()

    def start(self):
        s = Session(args=["--drive", "C=.", "--sound", "bell"], start=False)  # the drive is its working directory
        self.addCleanup(s.close)
        self.data = s.put_data_file(file_bytes(SONGS))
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

    def start_on(self, data):
        s = Session(args=["--drive", "C=.", "--sound", "bell"], start=False)
        self.addCleanup(s.close)
        self.data = s.put_data_file(data)
        s.start()
        self.open_list(s)
        return s

    def edit_song(self, s, number, name):
        s.send("e")
        s.wait_for_text("number of the song to edit:?")
        s.send(f"{number}\r")
        return s.wait_for_text(f"Current Filename: {name}")

    def refused(self, s, text, bells, prompt):
        """`text` typed and entered: the error tone, and the same prompt again."""
        s.send(text + "\r")
        s.wait_for_bells(bells)
        end = 10 + len(prompt)
        s.wait_for(lambda scr: scr.cols(21, 10, end) == prompt + "?"
                   and scr.cols(21, end + 1, 75).strip() == "", what="the prompt again")

    def test_a_song_with_a_quote_and_a_comma_is_refused_where_it_is_typed(self):
        # Such a line is written unquoted and would load back as two songs.
        s = self.start_on(b'A"B          Old\r\n"NAME         x, y"\r\n')
        title = "Please type the new title for song number 1 :"
        self.edit_song(s, 1, 'A"B')
        s.send("t")
        s.wait_for_text(title)
        self.refused(s, '"x, y"', 1, title)
        s.send("x y\r")
        s.wait_for_text("Current Title: x y")
        s.send("r")
        s.wait_for_text("Return to the edit menu")
        name = "Please type the new filename for song number 2 :"
        self.edit_song(s, 2, "NAME")
        s.send("f")
        s.wait_for_text(name)
        self.refused(s, 'a"b', 2, name)
        s.send("ab\r")
        s.wait_for_text("Current Filename: AB")
        s.send("r")
        s.wait_for_text("Return to the edit menu")
        s.send("a")
        s.wait_for_text("number of the line to add:?")
        s.send("3\r")
        s.wait_for_text("new filename for song number 3 :?")
        s.send('c"d\r')
        add_title = "Please type the new title for song number 3 :"
        s.wait_for_text(add_title)
        self.refused(s, '"p, q"', 3, add_title)
        s.send("p q\r")
        s.wait_for(lambda scr: scr.cols(7, 20, 22) == 'C"D', what="the added song")
        s.send("s")
        saved = b'A"B          x y\r\n"AB           x, y"\r\nC"D          p q\r\n'
        s.wait_for(lambda scr: self.saved_bytes() == saved, what="the saved file")
        self.assertEqual(s.bell_count(), 3)

    def test_the_title_step_on_an_empty_line_keeps_the_file_name_field(self):
        s = self.start_on(b"A\r\n\r\nC            x\r\n")
        self.edit_song(s, 2, "")
        s.send("t")
        s.wait_for_text("new title for song number 2 :?")
        s.send("New Title\r")
        s.wait_for_text("Current Title: New Title")
        s.send("r")
        scr = s.wait_for(lambda scr: scr.cols(6, 31, 39) == "New Title", what="the new title")
        self.assertEqual(scr.cols(6, 20, 30), " " * 11)
        s.send("s")
        saved = b'A\r\n"             New Title"\r\nC            x\r\n'
        s.wait_for(lambda scr: self.saved_bytes() == saved, what="the saved file")

    def test_a_long_title_is_cut_in_the_sub_menu_and_stored_whole(self):
        s = self.start()
        self.open_list(s)
        before = self.edit_song(s, 1, "SONG01")
        for length in (40, 60, 240):
            with self.subTest(length):
                title = "".join(chr(ord("a") + i % 26) for i in range(length))
                s.send("t")
                s.wait_for_text("new title for song number 1 :?")
                s.send(title + "\r")
                scr = s.wait_for(lambda scr: scr.cols(21, 39, 44) == " " + title[:5],
                                 what="the sub-menu again")
                self.assertEqual(scr.cols(21, 40, 80), title[:41].ljust(41))
                # Outside the sub-menu's rows the screen is as before the entry.
                for row in (1, 2, 3, 4, 5, 16, 17, 18, 19, 23, 24, 25):
                    self.assertEqual(scr.text(row), before.text(row), row)
        s.send("r")
        s.wait_for_text("Return to the edit menu")
        s.send("s")
        saved = file_bytes([song_line("SONG01", title)] + SONGS[1:])
        s.wait_for(lambda scr: self.saved_bytes() == saved, what="the saved file")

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
