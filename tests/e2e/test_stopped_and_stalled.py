"""A signal from outside ends the program, unsaved changes kept, also while it
is a stopped or background job of a shell and while its terminal takes no
output (a frozen remote session): the job never takes the terminal back from
the background, and no write to the terminal waits."""

import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import termios
import time
import unittest

import harness
from harness import Session

SONGS = b"".join(b"SONG%02d       Title of song number %02d\r\n" % (i, i) for i in range(1, 89))
AFTER_D1 = SONGS[SONGS.index(b"SONG02"):]


def wait_for_file(path, timeout=5.0):
    deadline = time.monotonic() + timeout
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise AssertionError(f"{path} did not appear")
        time.sleep(0.02)
    with open(path, "rb") as f:
        return f.read()


class StoppedJob(unittest.TestCase):
    def stopped_with_song_1_deleted(self):
        s = Session(args=["--drive", "C=.", "--sound", "off"], start=False, shell=True)
        self.addCleanup(s.close)
        s.expect_save_files()
        data = s.put_data_file(SONGS)
        s.start()
        s.open_list()
        s.send("d1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 25) == "SONG02", what="song 1 deleted")
        os.kill(s.pid(), signal.SIGTSTP)
        s.wait_for_text("Stopped")
        return s, data

    def test_a_signal_ends_a_stopped_job_with_the_changes_kept(self):
        # bash's kill continues a stopped job after SIGTERM and SIGHUP; one
        # stopped by other signals goes on once bg continues it, in the
        # background.
        for sig, command in ((signal.SIGTERM, "kill %1"), (signal.SIGHUP, "kill -HUP %1"),
                             (signal.SIGINT, "kill -INT %1; bg %1")):
            with self.subTest(sig.name):
                s, data = self.stopped_with_song_1_deleted()
                status = os.path.join(s.home, "status")
                s.send(f"{command}; wait -f %1; echo $? > {status}\r")
                self.assertEqual(wait_for_file(status), b"%d\n" % (128 + sig))
                with open(data, "rb") as f:
                    self.assertEqual(f.read(), SONGS)
                with open(data + ".save", "rb") as f:
                    self.assertEqual(f.read(), AFTER_D1)
                scr = s.wait_for_text(f"tunewright: the changes to {data} that were not")
                # Nothing drawn from the background over the shell's lines.
                self.assertTrue(scr.contains("Stopped"), scr.dump())

    def test_continued_in_the_background_it_waits_for_fg(self):
        s, _ = self.stopped_with_song_1_deleted()
        status = os.path.join(s.home, "status")
        s.send(f"bg %1; wait %1; echo $? > {status}\r")
        # Stopped again by itself, as a job that wants its terminal is.
        self.assertEqual(wait_for_file(status), b"%d\n" % (128 + signal.SIGTTOU))
        s.send("fg %1\r")
        s.wait_for(lambda scr: not scr.contains("Stopped") and scr.cols(5, 20, 25) == "SONG02",
                   what="the list again")
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")


class StalledTerminal(unittest.TestCase):
    """The program on a pty of its own, as its controlling terminal."""

    def start(self):
        work = tempfile.mkdtemp(prefix="tw-stalled-")
        self.addCleanup(shutil.rmtree, work, True)
        self.data = os.path.join(work, "ONDIX", "JUKEBOX.DAT")
        os.makedirs(os.path.dirname(self.data))
        os.mkdir(os.path.join(work, "home"))
        with open(self.data, "wb") as f:
            f.write(SONGS)
        self.master, slave = os.openpty()
        self.addCleanup(os.close, self.master)
        self.resize(25, 80, slave)
        # A second way in to the terminal, for the test to look at it.
        self.probe = os.open(os.ttyname(slave), os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        self.addCleanup(os.close, self.probe)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.path.join(work, "home"),
               "TERM": "xterm-256color", "LC_ALL": "C.UTF-8"}
        self.program = subprocess.Popen(
            [harness.BINARY, "--drive", "C=.", "--sound", "off"], stdin=slave, stdout=slave,
            stderr=slave, cwd=work, env=env, start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        self.addCleanup(self.end_program)
        os.close(slave)
        self.output = b""

    def end_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def resize(self, rows, cols, fd=None):
        fcntl.ioctl(self.master if fd is None else fd, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, cols, 0, 0))

    def read_until(self, marker, timeout=5.0):
        deadline = time.monotonic() + timeout
        while marker not in self.output:
            if time.monotonic() > deadline:
                raise AssertionError(f"no {marker!r} in the output: {self.output[-400:]!r}")
            if select.select([self.master], [], [], 0.05)[0]:
                self.output += os.read(self.master, 65536)

    def read_all(self):
        while select.select([self.master], [], [], 0.2)[0]:
            try:
                self.output += os.read(self.master, 65536)
            except OSError:  # the program has ended and closed the terminal
                break

    def keys_taken(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while struct.unpack("i", fcntl.ioctl(self.probe, termios.FIONREAD, b"\0" * 4))[0]:
            if time.monotonic() > deadline:
                raise AssertionError("the program did not read its keys")
            time.sleep(0.01)

    def takes_nothing(self):
        try:
            return os.write(self.probe, b"\0") == 0
        except BlockingIOError:
            return True

    def stall_with_song_1_deleted(self):
        self.start()
        for key, shows in ((b"", b"press any key"), (b"x", b"Main Menu:"),
                           (b"e", b"Edit Menu"), (b"a", b"eturn to the edit menu")):
            if key:
                os.write(self.master, key)
            self.read_until(shows)
        os.write(self.master, b"d1\r")
        self.keys_taken()
        # Every other size draws the whole screen again; nobody reads it.
        deadline = time.monotonic() + 10
        n = 0
        while not self.takes_nothing():
            self.assertLess(time.monotonic(), deadline, "the output never filled the terminal")
            n += 1
            self.resize(25 + n % 2, 80 + n % 2)
            time.sleep(0.01)
        self.assertIsNone(self.program.poll())

    def end_by_sigterm(self):
        self.program.send_signal(signal.SIGTERM)
        try:
            self.program.wait(timeout=5)  # a terminal write that blocked never ended
        except subprocess.TimeoutExpired:
            self.fail("SIGTERM was held back by the stalled terminal")
        self.assertEqual(self.program.returncode, -signal.SIGTERM)
        with open(self.data, "rb") as f:
            self.assertEqual(f.read(), SONGS)
        with open(self.data + ".save", "rb") as f:
            self.assertEqual(f.read(), AFTER_D1)
        self.read_all()

    def test_sigterm_ends_the_program_while_the_terminal_takes_nothing(self):
        self.stall_with_song_1_deleted()
        self.end_by_sigterm()
        # The message waits for no terminal: dropped when it takes nothing.
        self.assertNotIn(b"that were not saved", self.output)

    def test_output_held_back_is_sent_once_the_terminal_takes_it(self):
        self.stall_with_song_1_deleted()
        self.read_all()
        self.output = b""
        os.write(self.master, b"d")
        self.read_until(b"Please type the number of the song to delete:")
        self.end_by_sigterm()
        self.assertIn(b"that were not saved are in " + self.data.encode() + b".save",
                      self.output)


if __name__ == "__main__":
    harness.main()
