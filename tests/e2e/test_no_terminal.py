"""The screen wants a terminal on standard input and output; the commands
without the screen run anywhere, the reading ones on standard input too."""

import os
import subprocess
import tempfile
import unittest

import harness

SONGS = b"ALPHA        First\r\nBRAVO        Second, and more\r\nCHARLIE      Third\r\n"


class NoTerminal(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tw-noterm-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.tmp])
        os.makedirs(os.path.join(self.tmp, "ONDIX"))
        os.makedirs(os.path.join(self.tmp, "home"))
        self.data = os.path.join(self.tmp, "ONDIX", "JUKEBOX.DAT")
        with open(self.data, "wb") as f:
            f.write(SONGS)
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": "C.UTF-8",
                    "HOME": os.path.join(self.tmp, "home"), "TERM": "xterm"}

    def run_program(self, args, **streams):
        return subprocess.run([harness.BINARY, "--sound", "off", *args], cwd=self.tmp,
                              env=self.env, timeout=10, capture_output="stdout" not in streams,
                              **streams)

    def test_a_redirected_input_or_output_ends_the_screen_at_start(self):
        # stdin, stdout or both not a terminal: status 1 before anything is
        # drawn, and the terminal that is there gets no byte.
        for name, redirect_in, redirect_out, told in (
                ("stdin", True, False, "standard input"),
                ("stdout", False, True, "standard output"),
                ("both", True, True, "standard input")):
            with self.subTest(name):
                master, slave = os.openpty()
                self.addCleanup(os.close, master)
                r = subprocess.run([harness.BINARY, "--sound", "off"], cwd=self.tmp,
                                   env=self.env, timeout=10,
                                   stdin=subprocess.DEVNULL if redirect_in else slave,
                                   stdout=subprocess.PIPE if redirect_out else slave,
                                   stderr=subprocess.PIPE)
                os.close(slave)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode(), f"tunewright: {told} is not a terminal\n")
                self.assertIn(r.stdout, (None, b""))
                os.set_blocking(master, False)
                try:
                    drawn = os.read(master, 4096)
                except (BlockingIOError, OSError):  # nothing there, or the pty is gone
                    drawn = b""
                self.assertEqual(drawn, b"")
        with open(self.data, "rb") as f:
            self.assertEqual(f.read(), SONGS)

    def test_the_commands_without_the_screen_run_in_a_pipe(self):
        os.makedirs(os.path.join(self.tmp, "songs"))
        open(os.path.join(self.tmp, "songs", "TUNE.SNG"), "w").close()
        for args, status in ((["--list"], 0), (["--list", "--json"], 0), (["--check"], 1),
                             (["--missing"], 1), (["--fix"], 0), (["--sort=title"], 0),
                             (["--new-from=songs", "NEW.DAT"], 0), (["--drives"], 0),
                             (["--help"], 0), (["--version"], 0)):
            with self.subTest(args=args):
                r = self.run_program(args, stdin=subprocess.DEVNULL)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertNotIn(b"not a terminal", r.stderr)

    def test_list_and_check_read_standard_input(self):
        for args in (["--list"], ["--list", "--json"]):
            with self.subTest(args=args):
                with open(self.data, "rb") as f:
                    piped = self.run_program([*args, "-"], stdin=f)
                named = self.run_program([*args, "ONDIX/JUKEBOX.DAT"])
                self.assertEqual(piped.returncode, 0, piped.stderr)
                self.assertEqual(piped.stdout, named.stdout)
        # A pipe, not a file, and its lines named "-".
        r = self.run_program(["--check", "-"], input=SONGS)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"-:2: comma splits the line into songs\n")

    def test_the_commands_that_write_or_look_beside_the_file_refuse_standard_input(self):
        for args in (["--fix"], ["--sort=file"], ["--missing"], ["--new-from=ONDIX"]):
            with self.subTest(args=args):
                r = self.run_program([*args, "-"], input=SONGS)
                self.assertEqual(r.returncode, 2)
                self.assertIn(b"can't take its file from standard input (-)", r.stderr)
                self.assertEqual(r.stdout, b"")
                self.assertFalse(os.path.exists(os.path.join(self.tmp, "-")))


if __name__ == "__main__":
    harness.main()
