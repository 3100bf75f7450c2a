"""Changes that were not saved survive the program being ended from outside.

A signal (the terminal closed, the machine shutting down, Ctrl+C from another
place) or Ctrl+C's "*Break*" in a line entry writes the table to a new file
beside the data file, named after the data file as it was found on the host;
the data file itself is never touched. Standard error says where the changes
went, and the program ends by the signal, or with status 0 after "*Break*".
"""

import os
import signal
import time
import unittest

import faulty_run
from faulty_run import NEW_BYTES, OLD_BYTES, Run

NOBODY = faulty_run.unprivileged_user()


def report(data, saved):
    return f"tunewright: the changes to {data} that were not saved are in {saved}\n"


class EmergencySaveTest(unittest.TestCase):
    def edited(self, **kw):
        """The list of ONDIX/jukebox.dat (lower case on the host), song 1 deleted."""
        run = Run(self, name="jukebox.dat", **kw)
        run.session.expect_save_files()
        run.open_list()
        run.delete_first_song()
        return run

    def assert_saved_to(self, run, saved):
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), NEW_BYTES)
        self.assertEqual(os.stat(saved).st_mode & 0o7777, 0o600)
        self.assertEqual(run.read(), OLD_BYTES)
        self.assertEqual(run.error_output(), report(run.data, saved))

    def test_a_signal_writes_the_changes_beside_the_data_file(self):
        # Every signal from outside whose default would end the program.
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGUSR1,
                    signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGXCPU,
                    signal.SIGXFSZ, signal.SIGPWR):
            with self.subTest(sig.name):
                run = self.edited()
                os.kill(run.session.pid(), sig)
                self.assertEqual(run.session.wait_exit(), 128 + sig)
                self.assert_saved_to(run, run.data + ".save")
                self.assertEqual(run.others(), ["jukebox.dat.save"])

    def test_a_signal_while_a_line_entry_waits_is_acted_on_at_once(self):
        run = self.edited()
        with open(run.data + ".save", "wb") as f:
            f.write(b"an older emergency save")
        run.session.send("d")
        run.session.wait_for_text("Please type the number of the song to delete:?")
        run.session.send("12")  # typed, never entered
        os.kill(run.session.pid(), signal.SIGTERM)
        self.assertEqual(run.session.wait_exit(), 128 + signal.SIGTERM)
        self.assert_saved_to(run, run.data + ".save.1")
        self.assertEqual(run.read(run.data + ".save"), b"an older emergency save")

    def test_a_signal_during_a_long_load_is_acted_on(self):
        # A 16 GiB file of zeros is one long item that takes many seconds to
        # read; the edited table of the load before it is kept.
        run = self.edited()
        big = os.path.join(run.ondix, "BIG.DAT")
        with open(big, "wb") as f:
            f.truncate(16 << 30)
        s = run.session
        s.send("r")
        s.wait_for_text("Edit Menu")
        s.send("d")
        s.wait_for_text("Type new filename:?")
        s.send("big.dat\r")
        s.wait_for_text("BIG.DAT")
        s.send("a")
        pid = s.pid()
        deadline = time.monotonic() + 5
        while not any(os.path.realpath(f"/proc/{pid}/fd/{fd}") == os.path.realpath(big)
                      for fd in _fds(pid)):
            self.assertLess(time.monotonic(), deadline, "the load did not start")
            time.sleep(0.01)
        os.kill(pid, signal.SIGTERM)
        self.assertEqual(s.wait_exit(timeout=5), 128 + signal.SIGTERM)
        self.assert_saved_to(run, run.data + ".save")

    def test_break_in_a_line_entry_saves_and_ends_with_status_0(self):
        run = self.edited()
        s = run.session
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send_keys("C-c")
        scr = s.wait_for_text("Hit any key to return to system")
        self.assertTrue(scr.contains("*Break*"), scr.dump())
        self.assertFalse(os.path.exists(run.data + ".save"))  # not before the program ends
        # Keys typed during the exit wait's short delay are thrown away, so
        # keep pressing one until the program has ended.
        deadline = time.monotonic() + 5
        while not s.exited() and time.monotonic() < deadline:
            s.send("x")
            time.sleep(0.05)
        self.assertEqual(s.wait_exit(), 0)
        self.assert_saved_to(run, run.data + ".save")

    def test_closing_the_terminal_saves_the_changes(self):
        run = self.edited()
        pid = run.session.pid()
        run.session.tmux("kill-server")  # the pane's terminal goes away under the program
        deadline = time.monotonic() + 5
        while os.path.exists(f"/proc/{pid}") and not _is_zombie(pid):
            self.assertLess(time.monotonic(), deadline, "the program did not end")
            time.sleep(0.02)
        self.assert_saved_to(run, run.data + ".save")

    def test_nothing_unsaved_writes_nothing(self):
        for what in ("as loaded", "saved with S"):
            with self.subTest(what):
                run = Run(self, name="jukebox.dat")
                run.open_list()
                if what == "saved with S":
                    run.delete_first_song()
                    run.session.send("s")
                    run.session.wait_for(lambda scr: run.read() == NEW_BYTES, what="the save")
                os.kill(run.session.pid(), signal.SIGTERM)
                self.assertEqual(run.session.wait_exit(), 128 + signal.SIGTERM)
                self.assertEqual(run.others(), [])
                self.assertEqual(os.listdir(run.home), [])
                self.assertEqual(run.error_output(), "")

    @unittest.skipIf(NOBODY is None, "no unprivileged user to run the program as")
    def test_a_directory_that_cannot_be_written_sends_the_changes_home(self):
        run = Run(self, name="jukebox.dat", as_nobody=True)
        run.session.expect_save_files()
        os.chmod(run.ondix, 0o555)
        run.open_list()
        run.delete_first_song()
        os.kill(run.session.pid(), signal.SIGTERM)
        self.assertEqual(run.session.wait_exit(), 128 + signal.SIGTERM)
        self.assert_saved_to(run, os.path.join(run.home, "jukebox.dat.save"))
        self.assertEqual(run.others(), [])

    def test_changes_that_cannot_be_written_are_reported(self):
        # The disk is full for the new file, beside the data file and at home.
        run = self.edited(faults={"CALL": "write", "ACTION": "ENOSPC", "PATH": ".save"})
        os.kill(run.session.pid(), signal.SIGTERM)
        self.assertEqual(run.session.wait_exit(), 128 + signal.SIGTERM)
        self.assertEqual(run.error_output(),
                         f"tunewright: the changes to {run.data} that were not saved "
                         "could not be written (No space left on device)\n")
        self.assertEqual(run.read(), OLD_BYTES)
        self.assertEqual(run.others(), [])
        self.assertEqual(os.listdir(run.home), [])


def _fds(pid):
    try:
        return os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return []


def _is_zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


if __name__ == "__main__":
    faulty_run.main()
