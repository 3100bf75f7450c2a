"""The welcome screen, the main menu, the sort notice and the way out through
both closing screens, on the real terminal."""

import unittest

import harness
from harness import Session

WELCOME = [
    (5, 5, "Welcome to the Ondix Tunewright program, which saves you the "),
    (6, 10, "trouble of having to go through a program editor."),
    (7, 6, "It will edit the file JUKEBOX.DAT, which is what contains the "),
    (8, 5, "information that comes up when you run the Jukebox program, which"),
    (9, 8, "was your free gift with the Ondix sound card."),
]

MENU_ROWS = {
    7: "╔" + "═" * 38 + "╗",
    8: "║              Main Menu:              ║",
    9: "╟" + "─" * 38 + "╢",
    10: "║" + " " * 38 + "║",
    11: "║  Edit an existing jukebox data file  ║",
    12: "║  Create a new jukebox data file      ║",
    13: "║  Sort a jukebox data file            ║",
    14: "║  Quit                                ║",
    15: "║" + " " * 38 + "║",
    16: "╚" + "═" * 38 + "╝",
}

SORT_NOTICE = [
    "This function is taking longer than expected to get working,",
    "as some difficulties have been encountered. It should be working",
    "soon. To get this as soon as it is completed, read the text on ",
    "the screen when you exit.",
    "",
    "Press any key to continue",
]


class MainMenu(unittest.TestCase):
    def start(self):
        s = Session(args=["--sound", "bell"])
        self.addCleanup(s.close)
        s.wait_for_text("press any key")
        return s

    def menu(self, s):
        s.send("x")
        s.wait_for_text("Main Menu:")
        return s.wait_settled()

    def assertText(self, scr, row, col, text):
        self.assertEqual(scr.cols(row, col, col + len(text) - 1), text, f"row {row}\n{scr.dump()}")

    def test_welcome_screen(self):
        s = self.start()
        scr = s.wait_settled()
        self.assertText(scr, 2, 30, "Tunewright")
        self.assertEqual(scr.colours(2, 30, 39), {(7, 0)})
        for row, col, text in WELCOME:
            self.assertText(scr, row, col, text)
            self.assertEqual(scr.colours(row, col, col + len(text) - 1), {(7, 0)})
            self.assertEqual(scr.text(row)[:col - 1].strip(), "")
        self.assertText(scr, 15, 15, "To proceed with the editorial, press any key")
        self.assertEqual(scr.colours(15, 15, 58), {(10, 0)})
        for row in (1, 3, 4, 10, 14, 16, 25):
            self.assertEqual(scr.text(row).strip(), "", f"row {row}")
        self.assertFalse(scr.cursor_visible)

    def test_menu_frame_glyphs_and_colours(self):
        s = self.start()
        scr = self.menu(s)
        for row, text in MENU_ROWS.items():
            self.assertText(scr, row, 20, text)
            self.assertEqual(scr.text(row)[:19].strip() + scr.text(row)[59:].strip(), "")
            self.assertEqual({scr.cell(row, c).bg for c in range(20, 60)}, {1}, f"row {row}")
        for col in range(20, 60):
            self.assertEqual(scr.fg(7, col), 11)
            self.assertEqual(scr.fg(16, col), 11)
        self.assertEqual(scr.colours(8, 35, 44), {(14, 1)})
        for row in (11, 12, 13, 14):
            self.assertEqual(scr.fg(row, 23), 15, f"hotkey on row {row}")
            self.assertEqual(scr.fg(row, 24), 7, f"rest on row {row}")
        self.assertEqual(scr.bg(6, 40), 0)
        self.assertEqual(scr.bg(17, 40), 0)
        self.assertEqual(scr.bg(11, 10), 0)

    def test_unknown_keys_ring_the_bell_and_change_no_cell(self):
        s = self.start()
        before = self.menu(s)
        # An arrow key; a function key; Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+\,
        # which the raw terminal delivers as keys.
        keys = ["Up", "F1", "C-c", "C-z", "C-s", "C-\\"]
        for n, key in enumerate(keys, start=1):
            s.send_keys(key)
            s.wait_for_bells(n)
        after = s.wait_settled()
        self.assertEqual(s.bell_count(), len(keys))
        self.assertTrue(before.same_cells(after), after.dump())
        self.assertFalse(s.exited())

    def test_sort_notice_in_grey_on_blue_and_back_with_lower_case_keys(self):
        s = self.start()
        menu = self.menu(s)
        s.send("s")
        s.wait_for_text("Press any key to continue")
        scr = s.wait_settled()
        for row, text in enumerate(SORT_NOTICE, start=1):
            self.assertEqual(scr.text(row).rstrip(), text.rstrip())
            if text:
                self.assertEqual(scr.colours(row, 1, len(text)), {(7, 1)})
        # The whole screen is blue, as far as the terminal reports its cells.
        reported = {c.bg for row in scr.cells for c in row if c.bg is not None}
        self.assertEqual(reported, {1})
        self.assertEqual(s.bell_count(), 0)
        s.send("y")
        s.wait_for_text("Main Menu:")
        self.assertTrue(menu.same_cells(s.wait_settled()))

    def test_quit_through_both_closing_screens(self):
        s = self.start()
        self.menu(s)
        s.send("q")
        s.wait_for_text("Press any key to continue...")
        first = s.wait_settled()
        self.assertText(first, 1, 1, "Thank you for using this program!")
        self.assertEqual(first.colours(1, 1, 33), {(15, 0)})
        self.assertText(first, 20, 1, "Press any key to continue...")
        self.assertEqual(first.colours(20, 1, 28), {(11, 0)})
        self.assertFalse(s.exited())
        s.send("z")
        self.assertEqual(s.wait_exit(), 0)
        last = s.wait_settled()
        self.assertText(last, 1, 1, "you will receive everything that I write in the next year")
        self.assertText(last, 7, 1, "comments to the adress below:")
        self.assertEqual(last.fg(9, 11), 10)
        self.assertText(last, 15, 1, "Feel free to distribute this program to your friends.")
        self.assertText(last, 16, 1, "out there have Timbre Studio? If so, where did you get it?")
        self.assertEqual(last.colours(16, 1, 58), {(15, 0)})
        self.assertEqual(last.text(17).strip(), "")
        self.assertEqual(last.cursor, (17, 1))


if __name__ == "__main__":
    harness.main()
