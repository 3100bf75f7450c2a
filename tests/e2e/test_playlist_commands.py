"""--list, --list --json, --check and --fix of the real binary: run from a
script with no terminal, and --fix writing what the screen's S writes."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import unittest

import harness
from harness import Session

# CP437 bytes (é, ╔), control bytes (Ctrl+A, a tab) and a comma in quotes.
SONGS = (b"CAF\x82        Caf\x82 au lait\r\n"
         b"\"BOX\xc9       Box, \x01 and \x09\"\r\n"
         b"\r\n")
# A file that a save changes: trailing blanks, a comma, Linux line ends.
UNTIDY = b"SONGA        First   \nSONGB        Second, Third\nSONGC        Fourth"
# Four songs, the second beginning with a double quote that the reader keeps
# once it has dropped what stood before it; a save writes one tab there, so
# that the next load does not read a quoted item swallowing the lines after it.
# (what stands before the quote, the file, what a save writes)
QUOTE_FIRST = [
    ("a tab", b'A\r\n\t"B\r\nC\r\nD\r\n', b'A\r\n\t"B\r\nC\r\nD\r\n'),
    ("a NUL", b'A\r\n\0"B\r\nC\r\nD\r\n', b'A\r\n\t"B\r\nC\r\nD\r\n'),
    ("a bare LF", b'A\r\n\n"B\r\nC\r\nD\r\n', b'A\r\n\t"B\r\nC\r\nD\r\n'),
    ("blanks and tabs", b'A\r\n \t \t"B" x\r\nC\r\nD\r\n', b'A\r\n\t"B" x\r\nC\r\nD\r\n'),
    ("a comma", b'A,\t"B\r\nC\r\nD\r\n', b'A\r\n\t"B\r\nC\r\nD\r\n'),
    ("a tab, Linux line ends", b'A\n\t"B\nC\nD\n', b'A\r\n\t"B\r\nC\r\nD\r\n'),
]


class PlaylistCommandsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tw-playlist-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        os.makedirs(os.path.join(self.tmp, "ONDIX"))
        self.data = os.path.join(self.tmp, "ONDIX", "JUKEBOX.DAT")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)

    def put(self, content, path=None):
        with open(path or self.data, "wb") as f:
            f.write(content)

    def read(self, path=None):
        with open(path or self.data, "rb") as f:
            return f.read()

    def run_program(self, *args, **output):
        """Runs without a terminal: no stdin, output to pipes, no TERM.
        `output` may give stdout (and preexec_fn) instead of a pipe."""
        env = {"PATH": os.environ.get("PATH", ""), "HOME": self.home, "LC_ALL": "C"}
        output = output or {"stdout": subprocess.PIPE}
        return subprocess.run([harness.BINARY, *args], cwd=self.tmp, env=env,
                              stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=20,
                              **output)

    def test_list_as_text_and_json(self):
        self.put(SONGS)
        r = self.run_program("--list", "ONDIX/JUKEBOX.DAT")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout.decode("utf-8"),
                         "1\tCAFé\tCafé au lait\n"
                         "2\tBOX╔\tBox, ☺ and ○\n"
                         "3\t\t\n")
        r = self.run_program("--list", "--json")  # C:\ONDIX\JUKEBOX.DAT, C: the current directory
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(json.loads(r.stdout.decode("utf-8")), [
            {"number": 1, "file": "CAFé", "title": "Café au lait",
             "text": "CAFé        Café au lait"},
            {"number": 2, "file": "BOX╔", "title": "Box, ☺ and ○", "text": "BOX╔       Box, ☺ and ○"},
            {"number": 3, "file": "", "title": "", "text": ""},
        ])

    def test_check_then_fix(self):
        self.put(UNTIDY)
        r = self.run_program("--check", "ONDIX/JUKEBOX.DAT")
        report = (b"ONDIX/JUKEBOX.DAT:1: Linux (LF-only) line ends\n"
                  b"ONDIX/JUKEBOX.DAT:1: trailing blanks dropped\n"
                  b"ONDIX/JUKEBOX.DAT:2: comma splits the line into songs\n"
                  b"ONDIX/JUKEBOX.DAT:3: no line end at the end of the file\n")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (1, report, b""))
        self.assertEqual(self.read(), UNTIDY)

        r = self.run_program("--fix", "ONDIX/JUKEBOX.DAT")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, report, b""))
        fixed = self.read()
        self.assertEqual(fixed, b"SONGA        First\r\nSONGB        Second\r\nThird\r\n"
                                b"SONGC        Fourth\r\n")

        # Clean now: nothing to report, and --fix leaves the file untouched.
        before = os.stat(self.data)
        for command in ("--check", "--fix"):
            r = self.run_program(command)
            self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""), command)
        after = os.stat(self.data)
        self.assertEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(self.read(), fixed)

    def test_more_than_88_songs_are_never_dropped(self):
        many = b"".join(b"SONG%d\r\n" % i for i in range(1, 91))
        self.put(many)
        r = self.run_program("--fix")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, self.data.encode() +
                         b":89: more than 88 songs, nothing from this line on is kept\n")
        self.assertEqual(self.read(), many)
        r = self.run_program("--list")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout.count(b"\n"), 88)
        self.assertEqual(r.stderr, b"tunewright: " + self.data.encode() +
                         b": only the first 88 songs were loaded\n")

    def test_unreadable_files_and_bad_use(self):
        cases = [
            (["--check", "MISSING.DAT"], 2, b"tunewright: MISSING.DAT: File not found\n"),
            (["--list", "NOWHERE/X.DAT"], 2, b"tunewright: NOWHERE/X.DAT: Path not found\n"),
            (["--fix", "ONDIX"], 2, b"tunewright: ONDIX: Path/File access error\n"),
            # No host path found: the default is named as the edit menu names it.
            (["--check", "-d", "C=ONDIX"], 2,
             b"tunewright: C:\\ONDIX\\JUKEBOX.DAT: Path not found\n"),
        ]
        for args, status, err in cases:
            with self.subTest(args=args):
                r = self.run_program(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (status, b"", err))

    def test_output_that_cannot_be_written(self):
        fixed = b"SONGA        First\r\nSONGB        Second\r\nThird\r\nSONGC        Fourth\r\n"
        full = b"tunewright: write error: No space left on device\n"
        closed = b"tunewright: write error: Bad file descriptor\n"
        # The file before, where the output goes, the status and message,
        # and the file after: --fix saves all the same, only its status
        # tells that the report was lost.
        cases = [
            (["--help"], SONGS, "full", 2, full, SONGS),
            (["--version"], SONGS, "full", 2, full, SONGS),
            (["--list"], SONGS, "full", 2, full, SONGS),
            (["--list", "--json"], SONGS, "full", 2, full, SONGS),
            (["--check"], UNTIDY, "full", 2, full, UNTIDY),
            (["--fix"], UNTIDY, "full", 2, full, fixed),
            (["--fix"], fixed, "full", 0, b"", fixed),  # nothing to write is no fault
            (["--list"], SONGS, "closed", 2, closed, SONGS),
            (["--check"], fixed, "closed", 0, b"", fixed),
            # A reader gone, as after `| head -1`: SIGPIPE ends it, unreported.
            (["--list"], SONGS, "no reader", -signal.SIGPIPE, b"", SONGS),
        ]
        for args, before, where, status, err, after in cases:
            with self.subTest(args=args, stdout=where):
                self.put(before)
                if where == "full":
                    with open("/dev/full", "wb") as out:
                        r = self.run_program(*args, stdout=out)
                elif where == "closed":
                    r = self.run_program(*args, stdout=None, preexec_fn=lambda: os.close(1))
                else:
                    reader, writer = os.pipe()
                    os.close(reader)
                    try:
                        r = self.run_program(*args, stdout=writer)
                    finally:
                        os.close(writer)
                self.assertEqual((r.returncode, r.stderr), (status, err))
                self.assertEqual(self.read(), after)

    def assert_holds_four_songs(self, path, saved):
        self.assertEqual(self.read(path), saved)
        r = self.run_program("--list", path)
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout.count(b"\n"), 4, r.stdout)
        self.assertTrue(r.stdout.startswith(b'1\tA\t\n2\t"B'), r.stdout)
        r = self.run_program("--check", path)
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))

    def test_a_song_that_begins_with_a_quote_survives_fix(self):
        for what, content, saved in QUOTE_FIRST:
            with self.subTest(before_the_quote=what):
                self.put(content)
                r = self.run_program("--fix", "ONDIX/JUKEBOX.DAT")
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assert_holds_four_songs(self.data, saved)

    def test_a_song_that_begins_with_a_quote_survives_save(self):
        for what, content, saved in QUOTE_FIRST:
            with self.subTest(before_the_quote=what):
                s = Session(args=["--drive", "C=.", "--sound", "off"], start=False)
                self.addCleanup(s.close)
                data = s.put_data_file(content)
                s.start()
                s.open_list()
                # S, R and Accept: the list loaded again from what S wrote.
                s.send("s")
                s.send("r")
                s.wait_for(lambda scr: not scr.contains("Return to the edit menu")
                           and scr.contains("Edit Menu"), what="the edit menu")
                s.send("a")
                scr = s.wait_for_text("Return to the edit menu")
                self.assertEqual([scr.cols(row, 20, 21) for row in range(5, 10)],
                                 ["A ", '"B', "C ", "D ", "  "])
                self.assert_holds_four_songs(data, saved)
                s.close()

    def test_fix_writes_what_the_screen_saves(self):
        self.put(UNTIDY)
        by_screen = os.path.join(self.tmp, "SCREEN")
        os.makedirs(os.path.join(by_screen, "ONDIX"))
        self.put(UNTIDY, os.path.join(by_screen, "ONDIX", "JUKEBOX.DAT"))

        self.assertEqual(self.run_program("--fix").returncode, 0)

        s = Session(args=["--drive", "C=" + by_screen, "--sound", "off"])
        self.addCleanup(s.close)
        s.open_list()
        s.send("s")
        saved = os.path.join(by_screen, "ONDIX", "JUKEBOX.DAT")
        s.wait_for(lambda _: self.read(saved) != UNTIDY, what="the saved file")
        self.assertEqual(self.read(), self.read(saved))


if __name__ == "__main__":
    harness.main()
