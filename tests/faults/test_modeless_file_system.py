"""Saving on a file system that keeps no modes or owners (a FAT file system
through FUSE answers fchmod and fchown with ENOSYS): the save goes through,
by --fix and by the song list's S, while every other failure of those calls
is still an error that leaves the old file.
"""

import os
import unittest

import faulty_run
from faulty_run import NEW_BYTES, SONGS, Run, command, finish, scratch

LF_BYTES = b"".join(s.encode("ascii") + b"\n" for s in SONGS)
FIXED = faulty_run.file_bytes(SONGS)
REPORT = "songs.dat:1: Linux (LF-only) line ends\n"
NOBODY = 65534


class ModelessFileSystemTest(unittest.TestCase):
    def fix(self, fault, owner=None):
        """--fix of a file with Linux line ends, fchmod or fchown failing as
        `fault` says; (status, output, error, bytes, owner, other entries)."""
        directory = scratch(self)
        data = os.path.join(directory, "songs.dat")
        with open(data, "wb") as f:
            f.write(LF_BYTES)
        if owner is not None:
            os.chown(data, owner, owner)
        p = command(self, directory, ["--fix", "songs.dat"], dict(fault, PATH="/"))
        status, out, err = finish(p)
        with open(data, "rb") as f:
            content = f.read()
        others = sorted(set(os.listdir(directory)) - {"songs.dat", "home"})
        return status, out, err, content, os.stat(data).st_uid, others

    def test_fchmod_of_a_file_system_without_modes_is_no_error(self):
        for errno_name in ("ENOSYS", "EOPNOTSUPP"):
            with self.subTest(errno_name):
                status, out, err, content, _, others = self.fix(
                    {"CALL": "fchmod", "ACTION": errno_name})
                self.assertEqual((status, out, err), (0, REPORT, ""))
                self.assertEqual(content, FIXED)
                self.assertEqual(others, [])

    def test_any_other_fchmod_failure_leaves_the_old_file(self):
        status, out, err, content, _, others = self.fix({"CALL": "fchmod", "ACTION": "EIO"})
        self.assertEqual((status, out, err), (2, "", "tunewright: songs.dat: Device I/O error\n"))
        self.assertEqual(content, LF_BYTES)
        self.assertEqual(others, [])

    @unittest.skipUnless(os.geteuid() == 0, "only root saves a file of another owner by rename")
    def test_fchown_of_a_file_system_without_owners_is_no_error(self):
        # ENOSYS and EOPNOTSUPP: the rename goes ahead, there is no owner to
        # keep; EPERM: the file is written in place, keeping its owner.
        cases = [("ENOSYS", 0), ("EOPNOTSUPP", 0), ("EPERM", NOBODY)]
        for errno_name, owner_after in cases:
            with self.subTest(errno_name):
                status, out, err, content, owner, others = self.fix(
                    {"CALL": "fchown", "ACTION": errno_name}, owner=NOBODY)
                self.assertEqual((status, out, err), (0, REPORT, ""))
                self.assertEqual(content, FIXED)
                self.assertEqual(owner, owner_after)
                self.assertEqual(others, [])

    def test_s_saves_where_fchmod_is_not_implemented(self):
        run = Run(self, faults={"CALL": "fchmod", "ACTION": "ENOSYS", "PATH": "/ONDIX/"})
        run.open_list()
        run.delete_first_song()
        s = run.session
        s.send("s")
        s.wait_for(lambda scr: run.read() == NEW_BYTES, what="the saved file")
        s.wait_for_text("Return to the edit menu")
        self.assertEqual(run.others(), [])


if __name__ == "__main__":
    faulty_run.main()
