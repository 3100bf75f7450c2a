"""Saves where a rename would not keep the file what it is: another name for
it, an owner the user cannot give a new file, a directory that takes no new
file. The file is written in place after its old bytes went to a backup
(JUKEBOX.BAK): any failure puts them back from there, and where that fails
too, or the program is killed, the backup keeps them and the message names it.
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
        self.other = os.path.join(run.ondix, "OTHER.DAT")
        os.link(run.data, self.other)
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
        self.assertEqual(run.read(self.other), NEW_BYTES)
        run.session.wait_for(lambda scr: run.others() == ["OTHER.DAT"], what="the backup removed")

    def test_a_failed_in_place_write_puts_the_old_bytes_back(self):
        # Each fault strikes once, at the data file: the old bytes go back
        # from the backup, under both names, and the backup goes.
        cases = [
            ("device error at the write", {"CALL": "write", "ACTION": "EIO"}, "Device I/O error"),
            ("full disk at the write", {"CALL": "write", "ACTION": "ENOSPC"}, "Disk full"),
            ("device error at the cut", {"CALL": "ftruncate", "ACTION": "EIO"}, "Device I/O error"),
            ("device error at the flush", {"CALL": "fsync", "ACTION": "EIO"}, "Device I/O error"),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = self.linked(faults=dict(fault, COUNT=1, PATH="/JUKEBOX.DAT"))
                s = run.session
                s.send("s")
                s.wait_for(lambda scr: message(scr) == expected, what=repr(expected))
                self.assertEqual(run.read(), OLD_BYTES)
                self.assertEqual(run.read(self.other), OLD_BYTES)
                self.assertEqual(run.others(), ["OTHER.DAT"])
                s.send("x")
                run.wait_first_line("SONG02")  # the list kept its change
                self.save(run)
                self.assertEqual(run.read(self.other), NEW_BYTES)

    def test_old_bytes_that_cannot_be_put_back_stay_in_the_named_backup(self):
        # The data file takes no write or no cut at all, so the old bytes
        # cannot go back; a backup of an earlier killed save stays too.
        for call in ("write", "ftruncate"):
            with self.subTest(call):
                run = self.linked(faults={"CALL": call, "ACTION": "EIO", "PATH": "/JUKEBOX.DAT"})
                with open(os.path.join(run.ondix, "JUKEBOX.BAK"), "wb") as f:
                    f.write(b"an earlier backup")
                s = run.session
                s.send("s")
                expected = "Device I/O error, old file kept in JUKEBOX.BAK.1"
                s.wait_for(lambda scr: message(scr) == expected, what=repr(expected))
                self.assertEqual(run.read(os.path.join(run.ondix, "JUKEBOX.BAK.1")), OLD_BYTES)
                self.assertEqual(run.read(os.path.join(run.ondix, "JUKEBOX.BAK")),
                                 b"an earlier backup")
                self.assertEqual(os.stat(os.path.join(run.ondix, "JUKEBOX.BAK.1")).st_mode & 0o777,
                                 0o600)
                s.send("x")
                run.wait_first_line("SONG02")
                s.expect_save_files()  # the change was never saved

    def test_killed_in_the_middle_of_an_in_place_save(self):
        # Wherever it dies, the file is the old one, the new one, or its old
        # bytes are in JUKEBOX.BAK, which stays where it is.
        torn = NEW_BYTES + OLD_BYTES[len(NEW_BYTES):]
        cases = [
            ("in the backup's write", {"CALL": "write", "PATH": "/JUKEBOX.BAK", "ACTION": "kill"},
             OLD_BYTES, None),
            ("in the file's write", {"CALL": "write", "PATH": "/JUKEBOX.DAT", "ACTION": "kill"},
             None, OLD_BYTES),
            ("between the write and the cut",
             {"CALL": "ftruncate", "PATH": "/JUKEBOX.DAT", "ACTION": "kill"}, torn, OLD_BYTES),
            ("after the flush", {"CALL": "fsync", "PATH": "/JUKEBOX.DAT", "ACTION": "kill-after"},
             NEW_BYTES, OLD_BYTES),
        ]
        for what, fault, expected, backup in cases:
            with self.subTest(what):
                run = self.linked(faults=fault)
                run.session.send("s")
                self.assertEqual(run.session.wait_exit(), 128 + 9)
                if expected is not None:
                    self.assertEqual(run.read(), expected)
                if backup is not None:
                    self.assertEqual(run.read(os.path.join(run.ondix, "JUKEBOX.BAK")), backup)
                    self.assertEqual(run.others(), ["JUKEBOX.BAK", "OTHER.DAT"])

    @unittest.skipIf(NOBODY is None, "no unprivileged user to run the program as")
    def test_a_writable_file_in_a_read_only_directory_is_written(self):
        run = Run(self, as_nobody=True)
        os.chmod(run.data, 0o666)
        os.chmod(run.ondix, 0o555)
        run.open_list()
        run.delete_first_song()
        self.save(run)
        self.assertEqual(run.others(), [])
        # The backup in the home directory goes just after the new bytes show.
        run.session.wait_for(lambda scr: os.listdir(run.home) == [], what="the backup removed")

    @unittest.skipIf(NOBODY is None, "no unprivileged user to run the program as")
    def test_the_backup_of_a_read_only_directory_goes_home(self):
        run = Run(self, as_nobody=True, faults={"CALL": "write", "ACTION": "EIO",
                                                "PATH": "/JUKEBOX.DAT"})
        os.chmod(run.data, 0o666)
        os.chmod(run.ondix, 0o555)
        run.open_list()
        run.delete_first_song()
        run.session.send("s")
        expected = "Device I/O error, old file kept in ~/JUKEBOX.BAK"
        run.session.wait_for(lambda scr: message(scr) == expected, what=repr(expected))
        self.assertEqual(run.read(os.path.join(run.home, "JUKEBOX.BAK")), OLD_BYTES)
        self.assertEqual(run.others(), [])
        run.session.expect_save_files()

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
        # The backup goes once the new bytes are flushed, just after they show.
        run.session.wait_for(lambda scr: run.others() == [], what="the backup removed")

    def test_a_killed_saves_temporary_file_goes_with_the_next_save(self):
        # A temporary file is a live save's while its lock is held, whatever
        # process its name gives; one without a lock is a leftover.
        run = Run(self)
        live = subprocess.Popen(["sleep", "60"])
        self.addCleanup(live.wait)
        self.addCleanup(live.kill)
        left = [f".tunewright-{live.pid}-1.tmp", f".tunewright-{os.getpid()}-2.tmp"]
        held = f".tunewright-{os.getpid()}-1.tmp"
        kept = [held, ".tunewright-x-1.tmp", "notes.tmp", f".tunewright-{live.pid}-1.tmp.old"]
        for name in left + kept:
            with open(os.path.join(run.ondix, name), "wb") as f:
                f.write(b"half a save")
        faulty_run.hold_lock(self, os.path.join(run.ondix, held), exclusive=True)
        run.open_list()
        run.delete_first_song()
        self.assertTrue(set(left) <= set(run.others()))  # loading removes nothing
        self.save(run, in_place=False)
        self.assertEqual(run.others(), sorted(kept))


if __name__ == "__main__":
    faulty_run.main()
