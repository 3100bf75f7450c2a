"""Line ends of hand-made files: a file without any carriage return loads
line for line; one that holds a carriage return anywhere is read as ever.
S writes CR LF in both cases."""

import unittest

import harness
from harness import Session


class LineEndsTest(unittest.TestCase):
    def load_and_save(self, content):
        """Loads `content` as C:\\ONDIX\\JUKEBOX.DAT, saves with S and returns
        the list's first rows and the bytes on disk afterwards."""
        s = Session(args=["--drive", "C=.", "--sound", "off"], start=False)
        self.addCleanup(s.close)
        data = s.put_data_file(content)
        s.start()
        scr = s.open_list()
        rows = [scr.cols(r, 14, 50).rstrip() for r in range(5, 9)]

        def saved():
            with open(data, "rb") as f:
                return f.read()

        before = saved()
        s.send("s")
        s.wait_for(lambda _: saved() != before, what="the saved file")
        return rows, saved()

    def test_linux_line_ends_load_line_for_line(self):
        rows, saved = self.load_and_save(b"SONGA        First\nSONGB        Second  \n\nSONGD        Fourth")
        self.assertEqual(rows, [" 1    SONGA      First", " 2    SONGB      Second", " 3", " 4    SONGD      Fourth"])
        self.assertEqual(saved, b"SONGA        First\r\nSONGB        Second\r\n\r\nSONGD        Fourth\r\n")

    def test_one_carriage_return_keeps_the_old_reading(self):
        # The CR comes only after the line feeds: they are dropped, as ever.
        rows, saved = self.load_and_save(b"SONGA        First\nSONGB        Second\nSONGC        Third\r\n")
        self.assertEqual(rows[0], " 1    SONGA      FirstSONGB        Se")
        self.assertEqual(rows[1], " 2")
        self.assertEqual(saved, b"SONGA        FirstSONGB        SecondSONGC        Third\r\n")


if __name__ == "__main__":
    harness.main()
