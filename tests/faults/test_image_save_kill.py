"""A save into a disk image killed at each of its steps: the image is the
old or the new one byte for byte, and the next save leaves no copy of it."""

import os
import shutil
import tempfile
import unittest

import faulty_run  # puts the end-to-end helpers on the path
from faulty_run import command, finish

import disk_images  # noqa: E402

UNTIDY = b"SONG01       First\nSONG02       Second\n"
FIXED = b"SONG01       First\r\nSONG02       Second\r\n"


@unittest.skipIf(disk_images.MISSING, f"needs {', '.join(disk_images.MISSING)}")
class ImageSaveKillTest(unittest.TestCase):
    def test_killed_save_leaves_the_old_or_the_new_image(self):
        # The clone is written by mcopy, which runs without the injector; the
        # program's own flush and rename of it are where it can die.
        cases = [
            ("in the flush of the copy", {"CALL": "fsync", "ACTION": "kill"}, "old"),
            ("before the rename", {"CALL": "rename", "ACTION": "kill"}, "old"),
            ("right after the rename", {"CALL": "rename", "ACTION": "kill-after"}, "new"),
        ]
        for what, fault, left in cases:
            with self.subTest(what):
                tmp = tempfile.mkdtemp(prefix="tw-image-kill-")
                self.addCleanup(shutil.rmtree, tmp, True)
                image = os.path.join(tmp, "floppy.img")
                offset = disk_images.make(image, "floppy")
                disk_images.put(image, offset, "ONDIX/JUKEBOX.DAT", UNTIDY)
                with open(image, "rb") as f:
                    old = f.read()
                p = command(self, tmp, ["-d", f"C={image}", "--fix"],
                            faults=dict(fault, PATH=tmp))
                status, _, _ = finish(p)
                self.assertEqual(status, -9)
                with open(image, "rb") as f:
                    now = f.read()
                if left == "old":
                    self.assertEqual(now, old)
                else:
                    self.assertEqual(disk_images.read(image, offset, "ONDIX/JUKEBOX.DAT"), FIXED)
                disk_images.fsck_clean(self, image, offset)
                # The next save tidies up what the killed one left.
                status, _, err = finish(command(self, tmp, ["-d", f"C={image}", "--fix"]))
                self.assertEqual((status, err), (0, ""))
                self.assertEqual(disk_images.read(image, offset, "ONDIX/JUKEBOX.DAT"), FIXED)
                self.assertEqual(sorted(os.listdir(tmp)), ["floppy.img", "home"])


if __name__ == "__main__":
    faulty_run.main()
