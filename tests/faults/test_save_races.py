"""S against other programs at the data file: one that appends while the save
is held in its flush, and one that holds a lock on the file past 2 s."""

import os
import unittest

import faulty_run
from faulty_run import NEW_BYTES, OLD_BYTES, Hold, Run, hold_lock, message

CHANGED = "File changed on disk. Replace it (Y/N)?"


class SaveRacesTest(unittest.TestCase):
    def test_an_append_during_the_flush_asks_again(self):
        for branch, held in (("rename", "/.tunewright-"), ("in place", "/JUKEBOX.BAK")):
            with self.subTest(branch):
                hold = Hold(faulty_run.scratch(self), "fsync", held)
                run = Run(self, faults=hold.faults)
                if branch == "in place":
                    os.link(run.data, os.path.join(run.ondix, "OTHER.DAT"))
                run.open_list()
                run.delete_first_song()
                s = run.session
                s.send("s")
                hold.wait_reached()
                with open(run.data, "ab") as f:
                    f.write(b"APPENDED\r\n")
                hold.release()
                s.wait_for(lambda scr: message(scr) == CHANGED, what="the question again")
                self.assertEqual(run.read(), OLD_BYTES + b"APPENDED\r\n")
                s.send("n")
                run.wait_first_line("SONG02")
                self.assertEqual(run.read(), OLD_BYTES + b"APPENDED\r\n")
                self.assertFalse([n for n in run.others() if n != "OTHER.DAT"])
                s.send("s")
                s.wait_for(lambda scr: message(scr) == CHANGED, what="the question")
                s.send("y")
                s.wait_for(lambda scr: run.read() == NEW_BYTES, what="the saved file")

    def test_a_lock_held_past_2_s_is_permission_denied(self):
        run = Run(self)
        run.open_list()
        run.delete_first_song()
        lock = hold_lock(self, run.data, exclusive=False)  # another reader
        s = run.session
        s.send("s")
        s.wait_for(lambda scr: message(scr) == "Permission denied", what="Permission denied")
        self.assertEqual(run.read(), OLD_BYTES)
        self.assertEqual(run.others(), [])
        s.send("x")
        run.wait_first_line("SONG02")  # the list kept its change
        lock.close()
        s.send("s")
        s.wait_for(lambda scr: run.read() == NEW_BYTES, what="the saved file")


if __name__ == "__main__":
    faulty_run.main()
