"""Keys as other terminals send them, and typed characters the screen cannot
show, at the edit menu's path entry."""

import unittest

import harness
from harness import Session

ENTRY_ROW = 21  # "Type Path:? " and the entry


class TerminalKeysTest(unittest.TestCase):
    def path_entry(self, term=None):
        args = ["--drive", "C=.", "--sound", "bell"]
        if term:  # tmux sets TERM itself; env sets it for the program alone
            s = Session("/usr/bin/env", args=[f"TERM={term}", harness.BINARY, *args])
        else:
            s = Session(args=args)
        self.addCleanup(s.close)
        s.to_edit_menu()
        s.send("p")
        s.wait_for_text("Type Path:? ")
        return s

    def entry_shows(self, s, text):
        return s.wait_for(lambda scr: scr.cols(ENTRY_ROW, 15, 27 + len(text)) ==
                          "Type Path:? " + text + " ", what=repr(text))

    def test_keypad_enter_ends_an_entry_and_line_feed_does_not(self):
        s = self.path_entry()
        s.send("d:\\kp")
        s.send_hex(b"\n")  # Ctrl+J: ignored
        s.send_hex(b"\x1bOq\x1bOM")  # keypad 1 and Enter in application mode
        s.wait_for(lambda scr: scr.cols(8, 20, 26) == "D:\\KP1 ", what="the new path")
        self.assertEqual(s.bell_count(), 0)

    def test_rxvt_keys_from_its_terminal_description(self):
        s = self.path_entry("rxvt-unicode")
        s.send("one two")
        s.send_hex(b"\x1bOd")  # Ctrl+Left: to "two"
        s.send("X")
        s.send_hex(b"\x1b[3$" b"Y")  # Shift+Del deletes; the Y is a key of its own
        self.entry_shows(s, "one XY")
        s.send_hex(b"\x1bOd\x1bOd\x1b[2^")  # Ctrl+Left twice to the start, Ctrl+Ins
        s.send_hex(b"\x1b[8^")  # Ctrl+End: cuts all
        self.entry_shows(s, "   ")
        self.assertEqual(s.bell_count(), 1)  # Ctrl+Ins is refused, as xterm's

    def test_characters_code_page_437_cannot_show_are_refused_with_a_beep(self):
        s = self.path_entry()
        s.send("ab")
        for i, typed in enumerate(["€", "🎵", b"\xe9"], start=1):  # the last: Latin-1, not UTF-8
            s.send(typed)
            s.wait_for_bells(i)
            self.entry_shows(s, "ab")
        s.send("c")
        scr = self.entry_shows(s, "abc")
        self.assertEqual(scr.cursor, (ENTRY_ROW, 30))
        self.assertEqual(s.bell_count(), 3)


if __name__ == "__main__":
    harness.main()
