"""Pastes in the real program: the terminal marks them (bracketed paste),
and a marked paste is text for a line entry, never keys; unmarked, it is
typed as before. The marking is off again after a stop and after the end."""

import os
import signal
import unittest

import harness
from harness import Session

SONGS = (b"SONG01       First song\r\n"
         b"SONG02       Second song\r\n"
         b"SONG03       Third song\r\n")
# Four lines: as keys they would set the title, go back (R), delete song 1
# (D 1 Enter) and save (S).
PASTE = "Lantern at Low Tide\nr\nd1\ns\n"
PASTE_ON, PASTE_OFF = b"\x1b[?2004h", b"\x1b[?2004l"


def paste(s, text, bracketed=True):
    """Pastes `text` into the pane as tmux does (line feeds sent as CR);
    bracketed only when the program asked for it and `bracketed` is set."""
    s.tmux("set-buffer", "-b", "test", text)
    s.tmux("paste-buffer", "-b", "test", "-t", "main", *(["-p"] if bracketed else []))


class PasteTest(unittest.TestCase):
    def start(self, **options):
        s = Session(args=["--drive", "C=.", "--sound", "bell"], start=False, **options)
        self.addCleanup(s.close)
        self.data = s.put_data_file(SONGS)
        s.start()
        return s

    def on_disk(self):
        with open(self.data, "rb") as f:
            return f.read()

    def to_title_entry(self, s):
        s.open_list()
        s.send("e")
        s.wait_for_text("to edit:?")
        s.send("1\r")
        s.wait_for_text("Current Filename: SONG01")
        s.send("t")
        s.wait_for_text("Please type the new title for song number 1 :?")

    def test_a_paste_in_an_entry_types_its_first_line_only(self):
        s = self.start()
        self.to_title_entry(s)
        self.assertIn(PASTE_ON, s.output_bytes())
        paste(s, PASTE)
        s.wait_for_bells(1)
        # Still in the entry, holding the first line; Enter is the user's.
        s.wait_for_text("song number 1 :? Lantern at Low Tide")
        s.send("\r")
        s.wait_for_text("Current Title: Lantern at Low Tide")
        s.send("r")
        scr = s.wait_for(lambda scr: scr.cols(5, 31, 49) == "Lantern at Low Tide",
                         what="the new title in the list")
        self.assertEqual(scr.cols(6, 20, 25), "SONG02", "no song deleted")
        self.assertEqual(scr.cols(7, 20, 25), "SONG03")
        s.wait_settled()
        self.assertEqual(s.bell_count(), 1)
        self.assertEqual(self.on_disk(), SONGS, "nothing saved")
        s.expect_save_files()  # the new title is not saved

    def test_an_unmarked_paste_is_typed_as_keys(self):
        # Without the marks (tmux pastes plain text unless told otherwise)
        # the lines are keys, as typed: the title, R, D 1 Enter, S.
        s = self.start()
        self.to_title_entry(s)
        paste(s, PASTE, bracketed=False)
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG02", what="song 1 deleted")
        left = b"SONG02       Second song\r\nSONG03       Third song\r\n"
        s.wait_for(lambda scr: self.on_disk() == left, what="the save")
        self.assertEqual(s.bell_count(), 0)

    def test_a_paste_at_the_list_is_dropped_with_one_tone(self):
        s = self.start()
        s.open_list()
        paste(s, "d1\ns\n")
        s.wait_for_bells(1)
        scr = s.wait_settled()
        self.assertEqual(scr.cols(5, 20, 25), "SONG01")
        self.assertFalse(scr.contains("Please type"), scr.dump())
        self.assertEqual(s.bell_count(), 1)
        self.assertEqual(self.on_disk(), SONGS)
        # The keys after it work as keys.
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send("0\r")
        s.wait_for_text("Return to the edit menu")

    def test_terminals_without_the_marks_are_not_asked_for_them(self):
        s = self.start(term="vt100")
        s.open_list()
        self.assertNotIn(PASTE_ON, s.output_bytes())
        paste(s, "d", bracketed=True)  # tmux sends it plain: a key
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send("0\r")
        s.wait_for_text("Return to the edit menu")

    def test_the_marking_is_off_after_a_stop_and_after_the_end(self):
        # An interactive shell whose own line editor does not mark pastes:
        # what cat reads after a paste tells whether the terminal marks it.
        s = Session(args=["--sound", "off"], shell=True, start=False)
        self.addCleanup(s.close)
        inputrc = os.path.join(s.home, "inputrc")
        with open(inputrc, "w") as f:
            f.write("set enable-bracketed-paste off\n")
        s.env["INPUTRC"] = inputrc
        s.start()

        def pasted_at_the_shell(name):
            seen = os.path.join(s.home, name)
            s.send(f"cat -v > {seen}\r")
            paste(s, "text")
            s.send("\r\x04")  # the line, then the end of cat's input
            s.wait_for(lambda scr: os.path.exists(seen) and os.path.getsize(seen) > 0,
                       what=f"cat to write {name}")
            with open(seen) as f:
                return f.read()

        s.wait_for_text("press any key")
        self.assertIn(PASTE_ON, s.output_bytes())
        program = s.pid()
        os.kill(program, signal.SIGTSTP)
        s.wait_for_text("Stopped")
        self.assertEqual(pasted_at_the_shell("stopped"), "text\n")
        s.send("fg\r")
        s.wait_for_text("press any key")
        s.send("xq")
        s.wait_for_text("Press any key to continue...")
        s.send("y")
        s.wait_for(lambda scr: not os.path.exists(f"/proc/{program}"), what="the end")
        self.assertEqual(pasted_at_the_shell("ended"), "text\n")
        out = s.output_bytes()
        self.assertGreater(out.count(PASTE_OFF), 1)
        self.assertEqual(out.count(PASTE_ON), 2)  # at the start and after fg


if __name__ == "__main__":
    harness.main()
