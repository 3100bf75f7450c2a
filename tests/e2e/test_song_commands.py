"""--sort, --new-from and --missing of the real binary, on small files and
directories: the bytes they leave on disk, what they print and their status."""

import os
import shutil
import subprocess
import tempfile
import unittest

import harness

SORTED_BY_FILE = (b"ALPHA        Zulu\r\n"
                  b"beta         yankee\r\n"
                  b"GAMMA        Xray\r\n")


class SongCommandsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tw-songs-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.ondix = os.path.join(self.tmp, "ONDIX")
        os.makedirs(self.ondix)
        self.data = os.path.join(self.ondix, "JUKEBOX.DAT")
        self.home = os.path.join(self.tmp, "home")
        os.makedirs(self.home)

    def put(self, content, path=None):
        path = path or self.data
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)

    def read(self, path=None):
        with open(path or self.data, "rb") as f:
            return f.read()

    def songs(self, directory, *names):
        os.makedirs(directory, exist_ok=True)
        for name in names:
            self.put(b"", os.path.join(directory, name))

    def run_program(self, *args):
        env = {"PATH": os.environ.get("PATH", ""), "HOME": self.home, "LC_ALL": "C"}
        return subprocess.run([harness.BINARY, *args], cwd=self.tmp, env=env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=20)

    def test_sort(self):
        many = b"".join(b"SONG%02d\r\n" % (90 - i) for i in range(90))
        # (file, order, status, file afterwards; None: not written)
        cases = [
            ("by file name", b"GAMMA        Xray\r\nbeta         yankee\r\nALPHA        Zulu\r\n",
             "file", 0, SORTED_BY_FILE),
            ("by title", SORTED_BY_FILE, "title", 0,
             b"GAMMA        Xray\r\nbeta         yankee\r\nALPHA        Zulu\r\n"),
            ("already in order", SORTED_BY_FILE, "file", 0, None),
            # Blanks at the ends of the field are no part of the key, and
            # equal keys keep their order.
            ("ties", b'B        2\r\n"  C"\r\nb        1\r\nA\r\nB        0\r\n', "file", 0,
             b'A\r\nB        2\r\nb        1\r\nB        0\r\n"  C"\r\n'),
            # What the reader changes goes into the save, as with S.
            ("an untidy file", b"ZED          last   \nAB           first, second\n", "file", 0,
             b"AB           first\r\nsecond\r\nZED          last\r\n"),
            ("untidy but in order", b"AB   \nZED\n", "file", 0, None),
            ("an empty file", b"", "title", 0, None),
            ("more than 88 songs", many, "file", 1, None),
        ]
        for what, before, order, status, after in cases:
            with self.subTest(what):
                self.put(before)
                stat = os.stat(self.data)
                r = self.run_program("--sort=" + order)
                self.assertEqual((r.returncode, r.stdout), (status, b""))
                if status == 1:
                    self.assertEqual(r.stderr, b"tunewright: " + self.data.encode() +
                                     b": more than 88 songs, left as it is\n")
                else:
                    self.assertEqual(r.stderr, b"")
                self.assertEqual(self.read(), after if after is not None else before)
                if after is None:
                    self.assertEqual(os.stat(self.data).st_mtime_ns, stat.st_mtime_ns)

    def test_sort_and_missing_of_files_that_cannot_be_read(self):
        for args, err in [
            (["--sort=title", "MISSING.DAT"], b"tunewright: MISSING.DAT: File not found\n"),
            (["--missing", "NOWHERE/X.DAT"], b"tunewright: NOWHERE/X.DAT: Path not found\n"),
            (["--sort=file", "-d", "C=ONDIX"],
             b"tunewright: C:\\ONDIX\\JUKEBOX.DAT: Path not found\n"),
        ]:
            with self.subTest(args=args):
                r = self.run_program(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (2, b"", err))

    def test_new_from_a_directory(self):
        songs = os.path.join(self.tmp, "songs")
        self.songs(songs, "zebra.sng", "Apple.SNG", "caf\u00e9.sng", "MID.MID", "notes.txt",
                   "long name.sng", "toolongname.sng")
        os.makedirs(os.path.join(songs, "DIR.SNG"))
        os.symlink("Apple.SNG", os.path.join(songs, "LINK.SNG"))
        want = (b"APPLE        APPLE\r\n"
                b"CAF\x82         CAF\x82\r\n"
                b"LINK         LINK\r\n"
                b"ZEBRA        ZEBRA\r\n")
        told = (b"tunewright: songs: long name.sng is not a DOS 8.3 name, left out\n"
                b"tunewright: songs: toolongname.sng is not a DOS 8.3 name, left out\n")
        # The default file, C:\ONDIX\JUKEBOX.DAT with C: the current directory.
        r = self.run_program("--new-from=songs")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", told))
        self.assertEqual(self.read(), want)
        # An existing file stays, unless --replace is given.
        self.put(SORTED_BY_FILE)
        r = self.run_program("--new-from", "songs", "ONDIX/JUKEBOX.DAT")
        self.assertEqual((r.returncode, r.stdout, r.stderr),
                         (1, b"", b"tunewright: ONDIX/JUKEBOX.DAT exists\n"))
        self.assertEqual(self.read(), SORTED_BY_FILE)
        r = self.run_program("--new-from=songs", "--replace", "ONDIX/JUKEBOX.DAT")
        self.assertEqual((r.returncode, r.stderr), (0, told))
        self.assertEqual(self.read(), want)
        # The directory as a DOS path through the drives, in any case.
        r = self.run_program("-d", "D=" + self.tmp, "--new-from=d:\\SONGS", "NEW.DAT")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(self.read(os.path.join(self.tmp, "NEW.DAT")), want)
        # A directory without song files gives a file of no songs.
        r = self.run_program("--new-from=home", "EMPTY.DAT")
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(self.read(os.path.join(self.tmp, "EMPTY.DAT")), b"")

    def test_new_from_more_than_88_songs(self):
        songs = os.path.join(self.tmp, "many")
        self.songs(songs, *["S%03d.SNG" % i for i in range(1, 91)])
        r = self.run_program("--new-from=many")
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"tunewright: many: S089.SNG left out, a data file holds 88 songs\n"
                         b"tunewright: many: S090.SNG left out, a data file holds 88 songs\n")
        self.assertEqual(self.read(), b"".join(b"S%03d         S%03d\r\n" % (i, i)
                                               for i in range(1, 89)))

    def test_new_from_what_cannot_be_read_or_written(self):
        self.songs(os.path.join(self.tmp, "songs"), "A.SNG")
        for args, err in [
            (["--new-from=nowhere"], b"tunewright: nowhere: Path not found\n"),
            (["--new-from=E:\\SONGS"], b"tunewright: E:\\SONGS: Path not found\n"),
            (["--new-from=songs", "NOWHERE/X.DAT"], b"tunewright: NOWHERE/X.DAT: Path not found\n"),
            (["--new-from=songs", "-d", "C=home"],
             b"tunewright: C:\\ONDIX\\JUKEBOX.DAT: Path not found\n"),
        ]:
            with self.subTest(args=args):
                r = self.run_program(*args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (2, b"", err))

    def test_missing(self):
        self.songs(self.ondix, "TINROBOT.SNG", "intro.sng", "TUNE.MID")
        self.songs(os.path.join(self.tmp, "FAR"), "AW.SNG")
        playlist = (b"TINROBOT     Tin Robot\r\n"
                    b"INTRO        Intro\r\n"
                    b"TUNE.MID     as it stands\r\n"
                    b"GONE         Gone\r\n"
                    b"*NUL*        placeholder\r\n"
                    b"********     New File\r\n"
                    b"\r\n"
                    b"TUNE         no TUNE.SNG\r\n"
                    b"\\FAR\\AW     on C:\r\n"
                    b"D:\\AW       on D:\r\n")
        self.put(playlist)
        name = self.data.encode()
        r = self.run_program("--missing")
        self.assertEqual((r.returncode, r.stderr), (1, b""))
        self.assertEqual(r.stdout, name + b":4: GONE.SNG not found\n" +
                         name + b":8: TUNE.SNG not found\n" +
                         name + b":10: D:\\AW.SNG not found\n")
        # A file named by its host path is looked at in its own directory.
        r = self.run_program("-d", "D=FAR", "--missing", "ONDIX/JUKEBOX.DAT")
        self.assertEqual((r.returncode, r.stderr), (1, b""))
        self.assertEqual(r.stdout, b"ONDIX/JUKEBOX.DAT:4: GONE.SNG not found\n"
                         b"ONDIX/JUKEBOX.DAT:8: TUNE.SNG not found\n")
        # In the current directory, and with nothing missing.
        self.put(b"A\r\n", os.path.join(self.tmp, "HERE.DAT"))
        self.songs(self.tmp, "a.SnG")
        r = self.run_program("--missing", "HERE.DAT")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, b"", b""))


if __name__ == "__main__":
    harness.main()
