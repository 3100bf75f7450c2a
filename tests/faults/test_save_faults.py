"""Saving from the song list when the disk, the file or the directory fails.

Each case proves that the old file is left byte for byte as it was, that no
temporary file is left behind, and that the table is still in memory: the list
still shows the changed songs, and a second S, once the fault is gone, writes
exactly them.
"""

import os
import unittest

import faulty_run
from faulty_run import NEW_BYTES, OLD_BYTES, Run, message



class SaveFaultTest(unittest.TestCase):
    def save_fails(self, run, expected_message):
        """S with the fault in place: the message, the old file, the list back."""
        s = run.session
        s.send("s")
        scr = s.wait_for(lambda scr: message(scr) == expected_message,
                         what=f"the message {expected_message!r}")
        self.assertEqual((scr.fg(21, 15), scr.bg(21, 15)), (15, 0))
        self.assertEqual(run.read(), OLD_BYTES)
        self.assertEqual(run.others(), [])
        s.send("x")  # any key: the list again, from its frame, with the table as it was
        scr = s.wait_for(lambda scr: scr.contains("Return to the edit menu"), what="the list")
        self.assertEqual(scr.cols(5, 14, 38), " 1    SONG02     Title 02")
        self.assertEqual(scr.cols(16, 14, 38), " 12   SONG13     Title 13")
        self.assertFalse(s.exited())

    def save_succeeds(self, run):
        s = run.session
        s.send("s")
        s.wait_for(lambda scr: run.read() == NEW_BYTES, what="the saved file")
        self.assertEqual(run.others(), [])
        s.wait_for_text("Return to the edit menu")

    def test_faults_of_the_disk_leave_the_old_file(self):
        # Each fault strikes once, at the chosen call of the save.
        cases = [
            ("full disk at the write", {"CALL": "write", "ACTION": "ENOSPC"}, "Disk full"),
            ("quota at the write", {"CALL": "write", "ACTION": "EDQUOT"}, "Disk full"),
            ("device error at the write", {"CALL": "write", "ACTION": "EIO"}, "Device I/O error"),
            ("device error at the flush", {"CALL": "fsync", "ACTION": "EIO"}, "Device I/O error"),
            ("full disk at the flush", {"CALL": "fsync", "ACTION": "ENOSPC"}, "Disk full"),
            ("device error at the rename", {"CALL": "rename", "ACTION": "EIO"}, "Device I/O error"),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = Run(self, faults=dict(fault, COUNT=1, PATH="/ONDIX/"))
                run.open_list()
                run.delete_first_song()
                self.save_fails(run, expected)
                self.save_succeeds(run)

    def test_a_read_only_file_is_refused(self):
        # Refused by its permission bits, for root as for anyone.
        run = Run(self)
        os.chmod(run.data, 0o444)
        run.open_list()
        run.delete_first_song()
        self.save_fails(run, "Path/File access error")
        os.chmod(run.data, 0o644)
        self.save_succeeds(run)
        self.assertEqual(os.stat(run.data).st_mode & 0o7777, 0o644)

    def test_a_missing_directory_is_refused(self):
        run = Run(self)
        run.open_list()
        run.delete_first_song()
        moved = run.ondix + ".moved"
        os.rename(run.ondix, moved)  # the directory goes away while the list is shown
        s = run.session
        s.send("s")
        s.wait_for(lambda scr: message(scr) == "Path not found", what="Path not found")
        self.assertFalse(os.path.exists(run.ondix))
        self.assertEqual(run.read(os.path.join(moved, "JUKEBOX.DAT")), OLD_BYTES)
        self.assertEqual(run.others(moved), [])
        s.send("x")
        scr = s.wait_for_text("Return to the edit menu")
        self.assertEqual(scr.cols(5, 20, 25), "SONG02")
        os.rename(moved, run.ondix)
        self.save_succeeds(run)

    def test_a_failed_flush_of_the_directory_is_a_device_error(self):
        # The rename has been made, but may not be on the disk: the user is
        # told, and the list keeps its changes for another S.
        run = Run(self, faults={"CALL": "dirsync", "ACTION": "EIO", "COUNT": 1, "PATH": "/ONDIX"})
        run.open_list()
        run.delete_first_song()
        s = run.session
        s.send("s")
        s.wait_for(lambda scr: message(scr) == "Device I/O error", what="Device I/O error")
        self.assertEqual(run.read(), NEW_BYTES)
        self.assertEqual(run.others(), [])
        s.send("x")
        run.wait_first_line("SONG02")
        self.save_succeeds(run)

    def test_killed_in_the_middle_of_a_save_leaves_the_old_or_the_new_file(self):
        # Where the program dies decides which; a mix of the two never shows.
        cases = [
            ("half of the bytes written", {"CALL": "write", "ACTION": "kill"}, OLD_BYTES),
            ("all written, not flushed", {"CALL": "write", "ACTION": "kill-after"}, OLD_BYTES),
            ("in the flush", {"CALL": "fsync", "ACTION": "kill"}, OLD_BYTES),
            ("before the rename", {"CALL": "rename", "ACTION": "kill"}, OLD_BYTES),
            ("right after the rename", {"CALL": "rename", "ACTION": "kill-after"}, NEW_BYTES),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = Run(self, faults=dict(fault, PATH="/ONDIX/"))
                run.open_list()
                run.delete_first_song()
                run.session.send("s")
                self.assertEqual(run.session.wait_exit(), 128 + 9)
                self.assertEqual(run.read(), expected)
                # A killed program cannot tidy up: at most its hidden temporary
                # file is left, never a second data file.
                self.assertTrue(all(n.startswith(".tunewright-") for n in run.others()),
                                run.others())


if __name__ == "__main__":
    faulty_run.main()
