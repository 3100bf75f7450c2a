"""Saves where a rename would not keep the file what it is: another name for
it, an owner the user cannot give a new file, a directory that takes no new
file. The file is written in place, and any failure puts its old bytes back.
Also: what a killed save left behind is cleared by the next one.
"""

import os
import subprocess
import unittest

import faulty_run
from faulty_run import NEW_BYTES, OLD_BYTES, Run, message

NOBODY = faulty_run.unprivileged_user()


class SaveKeepsTheFileTest(unittest.TestCase):
    def linked(self, **kw):
        """The list of a data file that has a second name, song 1 deleted."""
        run = Run(self, **kw)
        self.backup = os.path.join(run.ondix, "BACKUP.DAT")
        os.link(run.data, self.backup)
        run.open_list()
        run.delete_first_song()
        return run

    def save(self, run, in_place=True):
        inode = os.stat(run.data).st_ino
        run.session.send("s")
        run.session.wait_for(lambda scr: run.read() == NEW_BYTES, what="the saved file")
        self.assertEqual(os.stat(run.data).st_ino == inode, in_place)

    def test_a_hard_linked_file_is_written_in_place(self):
        run = self.linked()
        self.save(run)
        self.assertEqual(run.read(self.backup), NEW_BYTES)
        self.assertEqual(run.others(), ["BACKUP.DAT"])

    def test_a_failed_in_place_write_puts_the_old_bytes_back(self):
        # The flush fails after the new bytes are in the file and the rest is
        # cut off: the old bytes must go back, under both names.
        cases = [
            ("device error at the write", {"CALL": "write", "ACTION": "EIO"}, "Device I/O error"),
            ("full disk at the write", {"CALL": "write", "ACTION": "ENOSPC"}, "Disk full"),
            ("device error at the flush", {"CALL": "fsync", "ACTION": "EIO"}, "Device I/O error"),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = self.linked(faults=dict(fault, COUNT=1, PATH="/ONDIX/"))
                s = run.session
                s.send("s")
                s.wait_for(lambda scr: message(scr) == expected, what=repr(expected))
                self.assertEqual(run.read(), OLD_BYTES)
                self.assertEqual(run.read(self.backup), OLD_BYTES)
                self.assertEqual(run.others(), ["BACKUP.DAT"])
                s.send("x")
                run.wait_first_line("SONG02")  # the list kept its change
                self.save(run)
                self.assertEqual(run.read(self.backup), NEW_BYTES)

    @unittest.skipIf(NOBODY is None, "no unprivileged user to run the program as")
    def test_a_writable_file_in_a_read_only_directory_is_written(self):
        run = Run(self, as_nobody=True)
        os.chmod(run.data, 0o666)
        os.chmod(run.ondix, 0o555)
        run.open_list()
        run.delete_first_song()
        self.save(run)
        self.assertEqual(run.others(), [])

    @unittest.skipIf(os.geteuid() != 0 or NOBODY != "nobody",
                     "needs root to give the file to another user")
    def test_a_file_of_another_user_keeps_its_owner(self):
        run = Run(self, as_nobody=True)
        os.chmod(run.data, 0o666)
        os.chmod(run.ondix, 0o777)  # a rename could replace it, but not keep root as owner
        run.open_list()
        run.delete_first_song()
        self.save(run)
        st = os.stat(run.data)
        self.assertEqual((st.st_uid, st.st_mode & 0o7777), (0, 0o666))
        self.assertEqual(run.others(), [])

    def test_a_killed_saves_temporary_file_goes_with_the_next_save(self):
        run = Run(self)
        dead = subprocess.Popen(["true"])
        dead.wait()
        left = f".tunewright-{dead.pid}-1.tmp"
        kept = [f".tunewright-{os.getpid()}-1.tmp",  # its process lives
                ".tunewright-x-1.tmp", "notes.tmp", f".tunewright-{dead.pid}-1.tmp.old"]
        for name in [left] + kept:
            with open(os.path.join(run.ondix, name), "wb") as f:
                f.write(b"half a save")
        run.open_list()
        run.delete_first_song()
        self.assertIn(left, run.others())  # loading removes nothing
        self.save(run, in_place=False)
        self.assertEqual(run.others(), sorted(kept))


if __name__ == "__main__":
    faulty_run.main()
