"""Keys that come faster than screens: a burst ends as the same keys typed
one by one, a held key still shows its way, refused keys cost no wait when
nothing sounds."""

import time
import unittest

import harness
from harness import KEYS, Session


def songs(count):
    return b"".join(b"SONG%02d       Title %02d\r\n" % (i, i) for i in range(1, count + 1))


# Each session from the welcome screen on: named keys (from KEYS) or typed text.
SESSIONS = {
    "paging, delete, add, move, save": [
        "x", "e", "a", "PgDn", "PgDn", "Up", "Down", "Down", "PgUp", "d", "5\r", "a", "3\r",
        "new.sng\r", "New title\r", "m", "2\r", "7\r", "e", "s"],
    "editing a title, save": [
        "x", "e", "a", "e", "2\r", "t", "Abc def", "Left", "Left", "Ins", "xy", "C-Left",
        "End", "BSpace", "\r", "r", "s"],
    "refused keys at the list's bounds, then back": [
        "x", "e", "a", "Up", "Up", "PgUp", "Down", "F1", "PgDn", "PgDn", "PgDn", "PgDn", "d",
        "30\r", "s", "r"],
}


class KeyBurstsTest(unittest.TestCase):
    def start(self, count, sound="bell"):
        s = Session(args=["--drive", "C=.", "--sound", sound], start=False)
        self.addCleanup(s.close)
        self.data = s.put_data_file(songs(count))
        s.start()
        s.wait_for_text("press any key")
        return s

    def run_session(self, keys, burst):
        """The screen, the saved file and the bells after the keys."""
        s = self.start(30)
        data = [KEYS.get(k) or k.encode() for k in keys]
        if burst:
            s.send_hex(b"".join(data))
        else:
            for d in data:
                s.send_hex(d)
                s.wait_settled(quiet=0.1)
        scr = s.wait_settled(quiet=0.3)
        with open(self.data, "rb") as f:
            return scr, f.read(), s.bell_count()

    def test_a_burst_ends_as_the_keys_sent_one_by_one(self):
        for name, keys in SESSIONS.items():
            with self.subTest(name):
                one_by_one, saved, bells = self.run_session(keys, burst=False)
                at_once, saved_at_once, bells_at_once = self.run_session(keys, burst=True)
                self.assertTrue(at_once.same_cells(one_by_one),
                                at_once.dump() + "\n\n" + one_by_one.dump())
                self.assertEqual(at_once.cursor_visible, one_by_one.cursor_visible)
                self.assertEqual(saved_at_once, saved)
                self.assertNotEqual(saved, songs(30), "each session saves a change")
                self.assertEqual(bells_at_once, bells)

    def test_a_held_key_still_shows_its_way(self):
        s = self.start(88)
        s.send("xea")
        s.wait_for_text("Return to the edit menu")
        first_numbers = set()
        start = time.monotonic()
        for i in range(100):  # a Down every 20 ms for 2 s
            s.send_keys("Down")
            first_numbers.add(s.screen().cols(5, 14, 17))
            time.sleep(max(0.0, start + (i + 1) * 0.02 - time.monotonic()))
        s.wait_for(lambda scr: scr.cols(5, 14, 17) == " 77 ", what="the last page")
        # Screens are sampled as they come; a frame drawn only at the end
        # would show one or two of them.
        self.assertGreater(len(first_numbers), 10, sorted(first_numbers))

    def test_refused_keys_cost_no_wait_without_sound(self):
        s = self.start(30, sound="off")
        s.send("xea")
        s.wait_for_text("Return to the edit menu")
        sent = time.monotonic()
        s.send_hex(KEYS["Up"] * 200 + KEYS["PgDn"])  # Up at the top of the list is refused
        s.wait_for(lambda scr: scr.cols(5, 14, 17) == " 13 ", timeout=5, what="the next page")
        self.assertLess(time.monotonic() - sent, 1.0)


if __name__ == "__main__":
    harness.main()
