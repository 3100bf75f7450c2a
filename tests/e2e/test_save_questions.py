"""S when the data file is no longer what the list was loaded from: another
program changed it, removed it, or the file held more than 88 songs."""

import os
import unittest

import harness
from harness import Session


def song_line(name, title):
    return (name + " " * 8)[:8] + " " * 5 + title


def file_bytes(lines):
    return b"".join(line.encode("ascii") + b"\r\n" for line in lines)


SONGS = [song_line(f"SONG{i:02}", f"Title {i:02}") for i in range(1, 21)]
CHANGED = "File changed on disk. Replace it (Y/N)?"
DROPPED = "Only 88 songs will be saved. Save (Y/N)?"


def question(scr):
    return scr.cols(21, 15, 66).rstrip()


class SaveQuestionTest(unittest.TestCase):
    def session(self, drive=None, songs=SONGS):
        """The program on drive C: (a fresh one, or `drive`) with ONDIX/JUKEBOX.DAT."""
        s = Session(args=["--drive", f"C={drive or '.'}", "--sound", "off"], start=False)
        self.addCleanup(s.close)
        drive = drive or s.tmp
        self.data = os.path.join(drive, "ONDIX", "JUKEBOX.DAT")
        if not os.path.exists(self.data):
            os.makedirs(os.path.dirname(self.data))
            with open(self.data, "wb") as f:
                f.write(file_bytes(songs))
        s.start()
        return s

    def open_list(self, s, notice=None):
        if not notice:
            return s.open_list()
        s.open_list(shows=notice)
        s.send("x")
        return s.wait_for_text("Return to the edit menu")

    def delete(self, s, number, first_after):
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send(f"{number}\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 19 + len(first_after)) == first_after
                   and not scr.contains("song to delete"), what=f"{first_after} first")

    def read(self):
        with open(self.data, "rb") as f:
            return f.read()

    def ask(self, s, text):
        s.send("s")
        return s.wait_for(lambda scr: question(scr) == text, what=repr(text))

    def answer_no(self, s, key, first):
        """N or Esc: the list again, with its change."""
        s.send_keys(key) if key in harness.KEYS else s.send(key)
        scr = s.wait_for(lambda scr: not scr.contains("(Y/N)?"), what="the list")
        self.assertEqual(scr.cols(5, 20, 19 + len(first)), first)

    def test_another_instance_saved_first(self):
        a = self.session()
        self.open_list(a)
        self.delete(a, 1, "SONG02")
        b = self.session(drive=a.tmp)
        self.open_list(b)
        self.delete(b, 2, "SONG01")
        b.send("s")
        theirs = file_bytes(SONGS[:1] + SONGS[2:])
        b.wait_for(lambda scr: self.read() == theirs, what="the other save")

        scr = self.ask(a, CHANGED)
        self.assertEqual((scr.fg(21, 15), scr.bg(21, 15)), (11, 0))
        self.answer_no(a, "n", "SONG02")
        self.assertEqual(self.read(), theirs)
        self.ask(a, CHANGED)
        a.send("y")
        a.wait_for(lambda scr: self.read() == file_bytes(SONGS[1:]), what="the save")

    def test_a_shell_appended_while_the_list_was_open(self):
        s = self.session()
        self.open_list(s)
        self.delete(s, 1, "SONG02")
        with open(self.data, "ab") as f:
            f.write(b"EXTRA\r\n")
        self.ask(s, CHANGED)
        self.answer_no(s, "Esc", "SONG02")
        self.assertEqual(self.read(), file_bytes(SONGS) + b"EXTRA\r\n")
        self.ask(s, CHANGED)
        s.send("Y")
        s.wait_for(lambda scr: self.read() == file_bytes(SONGS[1:]), what="the save")
        s.send("d")  # after the save the file is ours again: no question
        s.wait_for_text("song to delete:?")
        s.send("1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG03", what="SONG03 first")
        s.send("s")
        s.wait_for(lambda scr: self.read() == file_bytes(SONGS[2:]), what="the second save")

    def test_a_touch_or_the_same_bytes_ask_nothing(self):
        s = self.session()
        self.open_list(s)
        self.delete(s, 1, "SONG02")
        os.utime(self.data, (1, 1))
        with open(self.data, "wb") as f:  # a new file of the same bytes
            f.write(file_bytes(SONGS))
        s.send("s")
        s.wait_for(lambda scr: self.read() == file_bytes(SONGS[1:]), what="the save")
        self.assertFalse(s.wait_settled().contains("(Y/N)?"))

    def test_a_removed_file_is_written_again_after_the_question(self):
        s = self.session()
        self.open_list(s)
        self.delete(s, 1, "SONG02")
        os.remove(self.data)
        self.ask(s, CHANGED)
        self.answer_no(s, "n", "SONG02")
        self.assertFalse(os.path.exists(self.data))
        self.ask(s, CHANGED)
        s.send("y")
        s.wait_for(lambda scr: os.path.exists(self.data)
                   and self.read() == file_bytes(SONGS[1:]), what="the save")

    def test_a_file_of_100_songs_asks_once_before_dropping_the_rest(self):
        songs = [song_line(f"S{i:03}", f"Title {i}") for i in range(1, 101)]
        s = self.session(songs=songs)
        self.open_list(s, notice="Only the first 88 songs were loaded")
        self.delete(s, 1, "S002")
        with open(self.data, "ab") as f:  # both apply: the change is asked first
            f.write(b"EXTRA\r\n")
        self.ask(s, CHANGED)
        s.send("y")
        s.wait_for(lambda scr: question(scr) == DROPPED, what="the second question")
        self.answer_no(s, "n", "S002")
        self.assertEqual(self.read(), file_bytes(songs) + b"EXTRA\r\n")
        self.ask(s, CHANGED)
        s.send("y")
        s.wait_for(lambda scr: question(scr) == DROPPED, what="the second question")
        s.send("y")
        saved = file_bytes(songs[1:88])
        s.wait_for(lambda scr: self.read() == saved, what="87 songs saved")
        self.delete(s, 1, "S003")  # saved once: neither question again
        s.send("s")
        s.wait_for(lambda scr: self.read() == file_bytes(songs[2:88]), what="the second save")
        self.assertFalse(s.wait_settled().contains("(Y/N)?"))


if __name__ == "__main__":
    harness.main()
