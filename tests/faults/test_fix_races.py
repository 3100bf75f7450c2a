"""--fix against other programs at the same file: a second --fix, a writer that
appends while the fix is held in its flush, a lock that is not let go, a save
running in another pid namespace, and a file too big to hold in memory twice.
Each proves the bytes on disk and that no song is lost.
"""

import os
import subprocess
import unittest

import faulty_run
from faulty_run import SONGS, Hold, command, finish, hold_lock, scratch

LF_BYTES = b"".join(s.encode("ascii") + b"\n" for s in SONGS)  # --fix gives them CR LF
FIXED = faulty_run.file_bytes(SONGS)
REPORT = "songs.dat:1: Linux (LF-only) line ends\n"


class FixRacesTest(unittest.TestCase):
    def setUp(self):
        self.dir = scratch(self)
        self.data = os.path.join(self.dir, "songs.dat")
        with open(self.data, "wb") as f:
            f.write(LF_BYTES)

    def read(self, name="songs.dat"):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def others(self):
        return sorted(set(os.listdir(self.dir)) - {"songs.dat", "home"}
                      - {n for n in os.listdir(self.dir) if n.startswith(("held-", "release-"))})

    def link(self):
        os.link(self.data, os.path.join(self.dir, "other.dat"))

    def test_a_second_fix_waits_for_the_first(self):
        # The first --fix is held inside its in-place write, with the lock.
        # A second one released while it waits reads the fixed file and
        # finds nothing to do; one that waits longer than 2 s gives up.
        for released_while_waiting in (True, False):
            with self.subTest(released_while_waiting=released_while_waiting):
                self.setUp()
                self.link()
                hold = Hold(self.dir, "write", "/songs.dat")
                first = command(self, self.dir, ["--fix", "songs.dat"], hold.faults)
                hold.wait_reached()
                second = command(self, self.dir, ["--fix", "songs.dat"])
                if released_while_waiting:
                    # It has the file open: it stands at the lock.
                    fd_dir = f"/proc/{second.pid}/fd"
                    faulty_run.poll(lambda: any(
                        os.path.realpath(os.path.join(fd_dir, fd)) == os.path.realpath(self.data)
                        for fd in os.listdir(fd_dir)), "the second --fix at the file")
                    hold.release()
                    self.assertEqual(finish(second), (0, "", ""))
                else:
                    self.assertEqual(finish(second), (2, "", "tunewright: songs.dat: Permission denied\n"))
                    self.assertEqual(self.read(), LF_BYTES)
                    hold.release()
                self.assertEqual(finish(first), (0, REPORT, ""))
                self.assertEqual(self.read(), FIXED)
                self.assertEqual(self.read("other.dat"), FIXED)
                self.assertEqual(self.others(), ["other.dat"])

    def test_an_append_while_the_fix_is_flushed_writes_nothing(self):
        # A writer that takes no lock appends while the fix's new bytes (or
        # the in-place save's backup) are being flushed: nothing is replaced.
        for branch, held in (("rename", "/.tunewright-"), ("in place", "/songs.BAK")):
            with self.subTest(branch):
                self.setUp()
                if branch == "in place":
                    self.link()
                hold = Hold(self.dir, "fsync", held)
                fix = command(self, self.dir, ["--fix", "songs.dat"], hold.faults)
                hold.wait_reached()
                with open(self.data, "ab") as f:
                    f.write(b"APPENDED\n")
                hold.release()
                self.assertEqual(finish(fix), (
                    1, "", "tunewright: songs.dat: changed while fixing, nothing written\n"))
                self.assertEqual(self.read(), LF_BYTES + b"APPENDED\n")
                self.assertEqual(self.others(), ["other.dat"] if branch == "in place" else [])

    def test_a_lock_held_past_2_s_is_permission_denied(self):
        # A reader's lock lets --list read but keeps --fix from writing.
        lock = hold_lock(self, self.data, exclusive=False)
        status, out, _ = finish(command(self, self.dir, ["--list", "songs.dat"]))
        self.assertEqual((status, out.splitlines()[0]), (0, "1\tSONG01\tTitle 01"))
        self.assertEqual(finish(command(self, self.dir, ["--fix", "songs.dat"])),
                         (2, "", "tunewright: songs.dat: Permission denied\n"))
        self.assertEqual(self.read(), LF_BYTES)
        lock.close()
        self.assertEqual(finish(command(self, self.dir, ["--fix", "songs.dat"])), (0, REPORT, ""))
        self.assertEqual(self.read(), FIXED)

    def test_a_live_save_in_another_pid_namespace_keeps_its_temporary_file(self):
        if subprocess.run(["unshare", "-pf", "--mount-proc", "true"],
                          stderr=subprocess.DEVNULL).returncode != 0:
            self.skipTest("no pid namespace can be made here (unshare -pf)")
        hold = Hold(self.dir, "fsync", "/.tunewright-")
        # Its pid there is one that no process here is likely to have (the
        # namespace's next pid is set near the top where it can be).
        with open("/proc/sys/kernel/pid_max") as f:
            far_pid = str(int(f.read()) - 100)
        set_pid = 'echo "$0" > /proc/sys/kernel/ns_last_pid 2>/dev/null; "$@"; exit $?'
        far = command(self, self.dir, ["--fix", "songs.dat"], hold.faults,
                      wrapper=["unshare", "-pf", "--mount-proc", "sh", "-c", set_pid, far_pid])
        hold.wait_reached()
        [temp] = [n for n in os.listdir(self.dir) if n.startswith(".tunewright-")]
        with open(os.path.join(self.dir, "near.dat"), "wb") as f:
            f.write(LF_BYTES)
        # This save's cleanup looks at the other's temporary file.
        self.assertEqual(finish(command(self, self.dir, ["--fix", "near.dat"])),
                         (0, REPORT.replace("songs", "near"), ""))
        self.assertIn(temp, os.listdir(self.dir))
        hold.release()
        self.assertEqual(finish(far), (0, REPORT, ""))
        self.assertEqual(self.read(), FIXED)
        self.assertEqual(self.others(), ["near.dat"])

    def test_a_100_mb_hard_linked_file_is_fixed_in_place(self):
        # 20 songs, then 100 MB of NUL bytes (a sparse file): they read as one
        # more, empty, song, and go.
        self.link()
        with open(self.data, "r+b") as f:
            f.truncate(len(LF_BYTES) + 100 * 10**6)
        status, out, _ = finish(command(self, self.dir, ["--fix", "songs.dat"]), timeout=60)
        self.assertEqual(status, 0, out)
        self.assertEqual(self.read(), FIXED + b"\r\n")
        self.assertEqual(self.read("other.dat"), FIXED + b"\r\n")
        self.assertEqual(self.others(), ["other.dat"])


if __name__ == "__main__":
    faulty_run.main()
