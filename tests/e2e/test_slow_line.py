"""A slow line: keys typed faster than a 9600-baud line carries their screens
end on the screen that the same keys typed one by one end on, and the line
is not given every screen on the way."""

import os
import time
import unittest

import harness
from harness import KEYS, Session

SLOW_LINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "slow_line.py")
KEYS_TYPED = ["Down"] * 10 + ["PgDn", "Up", "Up", "Down", "PgUp", "Down"]
EVERY = 1 / 30  # typed at 30 keys a second


def songs(count):
    return b"".join(b"SONG%02d       Title %02d\r\n" % (i, i) for i in range(1, count + 1))


class SlowLineTest(unittest.TestCase):
    def session(self, slow):
        args = ["--drive", "C=.", "--sound", "bell"]
        if slow:
            s = Session(binary=SLOW_LINE, args=["9600", harness.BINARY, *args], start=False)
        else:
            s = Session(args=args, start=False)
        self.addCleanup(s.close)
        s.put_data_file(songs(60))
        s.start()
        return s

    def test_keys_typed_over_a_slow_line_end_on_the_screen_of_slow_typing(self):
        # Both at once: the slow line draws its first screens meanwhile.
        slow, typed = self.session(slow=True), self.session(slow=False)
        typed.open_list()
        before = len(typed.output_bytes())
        for k in KEYS_TYPED:
            typed.send_keys(k)
            typed.wait_settled(quiet=0.1)
        one_by_one = typed.wait_settled(quiet=0.3)
        bytes_one_by_one = len(typed.output_bytes()) - before

        slow.wait_for_text("press any key", timeout=10)
        slow.send("xea")
        slow.wait_for_text("Return to the edit menu", timeout=10)
        slow.wait_settled(quiet=0.3, timeout=10)
        before = len(slow.output_bytes())
        start = time.monotonic()
        for i, k in enumerate(KEYS_TYPED):
            slow.send_keys(k)
            time.sleep(max(0.0, start + (i + 1) * EVERY - time.monotonic()))
        at_the_end = slow.wait_settled(quiet=0.5, timeout=10)
        self.assertTrue(at_the_end.same_cells(one_by_one),
                        at_the_end.dump() + "\n\n" + one_by_one.dump())
        self.assertEqual(at_the_end.cursor_visible, one_by_one.cursor_visible)
        self.assertEqual(slow.bell_count(), typed.bell_count())
        # Screens the next key made stale were never sent.
        self.assertLess(len(slow.output_bytes()) - before, bytes_one_by_one * 0.6)


if __name__ == "__main__":
    harness.main()
