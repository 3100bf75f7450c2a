"""Creating a data file when the disk, the file or the directory fails.

Each case proves that an existing file is left byte for byte as it was, that
nothing else is left in the directory, and that the program goes on: the create
screen comes back with its path and name, and a second C, once the fault is
gone, writes the new file.
"""

import os
import unittest

import faulty_run
from faulty_run import NEW_FILE, OLD_BYTES, Run, message

NOBODY = faulty_run.unprivileged_user()


class CreateFaultTest(unittest.TestCase):
    def open_create(self, run):
        s = run.start()
        s.send("c")
        s.wait_for_text("Create an Ondix file")
        return s

    def create(self, run, replace):
        s = run.session
        s.send("c")
        if replace:
            s.wait_for_text("File exists. Replace it (Y/N)?")
            s.send("y")

    def create_fails(self, run, expected_message, replace=True):
        s = run.session
        self.create(run, replace)
        s.wait_for(lambda scr: message(scr) == expected_message,
                   what=f"the message {expected_message!r}")
        if replace:
            self.assertEqual(run.read(), OLD_BYTES)
        else:
            self.assertFalse(os.path.exists(run.data))
        self.assertEqual(run.others(), [])
        s.send("x")
        scr = s.wait_for(lambda scr: scr.contains("Create an Ondix file")
                         and not scr.contains(expected_message), what="the create screen")
        self.assertEqual(scr.cols(10, 22, 29), "C:\\ONDIX")
        self.assertEqual(scr.cols(13, 22, 32), "JUKEBOX.DAT")

    def create_succeeds(self, run, replace=True):
        self.create(run, replace)
        run.session.wait_for_text("Main Menu:")
        self.assertEqual(run.read(), NEW_FILE)
        self.assertEqual(run.others(), [])

    def test_faults_of_the_disk_leave_the_old_file(self):
        cases = [
            ("full disk at the write", {"CALL": "write", "ACTION": "ENOSPC"}, "Disk full"),
            ("device error at the flush", {"CALL": "fsync", "ACTION": "EIO"}, "Device I/O error"),
            ("device error at the rename", {"CALL": "rename", "ACTION": "EIO"}, "Device I/O error"),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = Run(self, faults=dict(fault, COUNT=1, PATH="/ONDIX/"))
                self.open_create(run)
                self.create_fails(run, expected)
                self.create_succeeds(run)

    def test_a_read_only_file_is_not_replaced(self):
        run = Run(self)
        os.chmod(run.data, 0o444)
        self.open_create(run)
        self.create_fails(run, "Path/File access error")
        os.chmod(run.data, 0o644)
        self.create_succeeds(run)

    def test_a_missing_directory_is_refused(self):
        run = Run(self, data=None)
        os.rmdir(run.ondix)
        self.open_create(run)
        s = run.session
        s.send("c")
        s.wait_for(lambda scr: message(scr) == "Path not found", what="Path not found")
        self.assertEqual(os.listdir(run.drive), [])
        s.send("x")
        s.wait_for(lambda scr: scr.contains("Create an Ondix file")
                   and not scr.contains("Path not found"), what="the create screen")
        os.mkdir(run.ondix)
        self.create_succeeds(run, replace=False)

    @unittest.skipIf(NOBODY is None, "no unprivileged user to run the program as")
    def test_a_directory_without_write_permission_is_refused(self):
        run = Run(self, data=None, as_nobody=True)
        os.chmod(run.ondix, 0o555)
        self.open_create(run)
        self.create_fails(run, "Path/File access error", replace=False)
        os.chmod(run.ondix, 0o777)
        self.create_succeeds(run, replace=False)

    def test_killed_in_the_middle_of_a_create_leaves_the_old_or_the_new_file(self):
        cases = [
            ("half of the bytes written", {"CALL": "write", "ACTION": "kill"}, OLD_BYTES),
            ("before the rename", {"CALL": "rename", "ACTION": "kill"}, OLD_BYTES),
            ("right after the rename", {"CALL": "rename", "ACTION": "kill-after"}, NEW_FILE),
        ]
        for what, fault, expected in cases:
            with self.subTest(what):
                run = Run(self, faults=dict(fault, PATH="/ONDIX/"))
                self.open_create(run)
                self.create(run, replace=True)
                self.assertEqual(run.session.wait_exit(), 128 + 9)
                self.assertEqual(run.read(), expected)
                self.assertTrue(all(n.startswith(".tunewright-") for n in run.others()),
                                run.others())


if __name__ == "__main__":
    faulty_run.main()
