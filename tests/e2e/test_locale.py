"""The user's locale: in one whose character set is not UTF-8 the frames come
from the terminal's line-drawing set and the rest is ASCII, keys are read in
that character set; --ascii draws plain ASCII frames anywhere."""

import os
import re
import shutil
import subprocess
import tempfile
import unicodedata
import unittest

import harness
from harness import Session

LATIN1 = "en_US.ISO-8859-1"
# What the VT100 line-drawing set shows for its letters.
LINE_DRAWING = {"j": "┘", "k": "┐", "l": "┌", "m": "└", "n": "┼", "q": "─", "t": "├",
                "u": "┤", "v": "┴", "w": "┬", "x": "│"}
_ESCAPE = re.compile(r"\x1b\[[0-9;:?]*[A-Za-z]|\x1b.")


def drawn(raw):
    """Each cell of a capture as (character, drawn from the line-drawing set)."""
    rows = []
    for line in raw.split("\n")[:25]:
        row, shifted, pos = [], False, 0
        while pos < len(line):
            m = _ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            if line[pos] in "\x0e\x0f":
                shifted = line[pos] == "\x0e"
            else:
                row.append((line[pos], shifted))
            pos += 1
        rows.append(row + [(" ", False)] * (80 - len(row)))
    return rows


def single_line(ch):
    """The single-line box character of a double or mixed one: the
    line-drawing set has only single lines."""
    words = [w for w in unicodedata.name(ch).split() if w not in ("DOUBLE", "SINGLE", "LIGHT")]
    return unicodedata.lookup(" ".join(words[:2] + ["LIGHT"] + words[2:]))


def is_box(ch):
    return unicodedata.name(ch, "").startswith("BOX DRAWINGS")


class Locale(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("localedef") is None:
            raise unittest.SkipTest("localedef is missing: no ISO-8859-1 locale can be made")
        cls.locales = tempfile.mkdtemp(prefix="tw-locale-")
        made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                               os.path.join(cls.locales, LATIN1)], capture_output=True)
        if not os.path.isdir(os.path.join(cls.locales, LATIN1)):
            shutil.rmtree(cls.locales)
            raise unittest.SkipTest(f"localedef made no {LATIN1} locale: {made.stderr!r}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locales, True)

    def session(self, latin1=False, args=()):
        env = {"LC_ALL": "", "LANG": LATIN1, "LOCPATH": self.locales} if latin1 else {}
        s = Session(args=["--drive", "C=.", "--sound", "bell", *args], env=env)
        self.addCleanup(s.close)
        return s

    def screens(self, s):
        """The welcome screen and the edit menu as drawn."""
        shown = [drawn(s.wait_for_text("press any key").raw)]
        s.send("x")
        s.wait_for_text("Main Menu:")
        s.send("e")
        shown.append(drawn(s.wait_for_text("Edit Menu").raw))
        return shown

    def test_frames_come_from_the_line_drawing_set_in_a_latin1_locale(self):
        want = self.screens(self.session())
        latin1 = self.session(latin1=True)
        got = self.screens(latin1)
        frames = 0
        for w_rows, g_rows in zip(want, got):
            for r, (w_row, g_row) in enumerate(zip(w_rows, g_rows), 1):
                for c, ((w, _), (g, shifted)) in enumerate(zip(w_row, g_row), 1):
                    where = f"row {r} column {c}: {w!r} shown as {g!r}"
                    if is_box(w):
                        frames += 1
                        self.assertTrue(shifted, where)
                        self.assertEqual(LINE_DRAWING.get(g), single_line(w), where)
                    elif w.isascii():
                        self.assertEqual((g, shifted), (w, False), where)
                    else:
                        self.assertTrue(g.isascii() and g.isprintable() and not shifted, where)
        self.assertGreater(frames, 100)
        self.assertTrue(all(b < 0x80 for b in latin1.output_bytes()))

    def test_keys_are_read_in_the_locale_character_set(self):
        s = self.session(latin1=True)
        s.to_edit_menu()
        s.send("p")
        s.wait_for_text("Type Path:? ")
        # é is Latin-1 E9, code page 437's 82 (shown as its stand-in e);
        # ¤ (A4) is not in code page 437 and is refused with the beep.
        s.send_hex(b"d:\\caf\xe9\xc9")
        s.wait_for(lambda scr: scr.cols(21, 15, 34) == "Type Path:? d:\\cafeE",
                   what="the typed letters")
        self.assertEqual(s.bell_count(), 0)
        s.send_hex(b"\xa4")
        s.wait_for_bells(1)
        scr = s.wait_settled()
        self.assertEqual(scr.cols(21, 15, 35), "Type Path:? d:\\cafeE ")

    def test_ascii_frames_on_a_utf8_terminal(self):
        want = self.screens(self.session())
        got = self.screens(self.session(args=["--ascii"]))
        for w_rows, g_rows in zip(want, got):
            for r, (w_row, g_row) in enumerate(zip(w_rows, g_rows), 1):
                for c, ((w, _), (g, shifted)) in enumerate(zip(w_row, g_row), 1):
                    where = f"row {r} column {c}: {w!r} shown as {g!r}"
                    self.assertFalse(shifted, where)
                    if not is_box(w):
                        self.assertEqual(g, w, where)
                    elif w == "═":
                        self.assertEqual(g, "=", where)
                    elif single_line(w) == "─":
                        self.assertEqual(g, "-", where)
                    elif single_line(w) == "│":
                        self.assertEqual(g, "|", where)
                    else:
                        self.assertEqual(g, "+", where)


if __name__ == "__main__":
    harness.main()
