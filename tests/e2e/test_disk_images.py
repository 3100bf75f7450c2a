"""FAT disk images as drives: a floppy, a FAT16 superfloppy and a
partitioned hard disk, edited through the screens (load, S, Create) and the
playlist commands; after each write fsck.fat finds the image clean and mtype
reads the data file back."""

import os
import shutil
import subprocess
import tempfile
import unittest

import disk_images
import harness
from harness import Session

KINDS = ["floppy", "superfloppy", "harddisk"]
DATA = "ONDIX/JUKEBOX.DAT"
# Linux line ends and a comma: a save changes the file.
UNTIDY = b"SONG01       First\nSONG02       Second, third\n"
SAVED = b"SONG01       First\r\nSONG02       Second\r\nthird\r\n"
NEW_FILE = b"********     New File\r\n"


@unittest.skipIf(disk_images.MISSING, f"needs {', '.join(disk_images.MISSING)}")
class DiskImageTest(unittest.TestCase):
    def image(self, kind, data=UNTIDY):
        self.tmp = tempfile.mkdtemp(prefix="tw-image-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.path = os.path.join(self.tmp, f"{kind}.img")
        self.offset = disk_images.make(self.path, kind)
        if data is not None:
            disk_images.put(self.path, self.offset, DATA, data)
        return self.path

    def read(self, dos_path=DATA):
        return disk_images.read(self.path, self.offset, dos_path)

    def others(self):
        """Files beside the image: none may stay after a save."""
        return sorted(n for n in os.listdir(self.tmp) if not n.endswith(".img"))

    def run_program(self, *args, path=None):
        env = {"PATH": path or os.environ.get("PATH", ""), "HOME": self.tmp, "LC_ALL": "C"}
        return subprocess.run([harness.BINARY, *args], cwd=self.tmp, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=20)

    def test_playlist_commands_inside_each_image(self):
        for kind in KINDS:
            with self.subTest(kind):
                image = self.image(kind)
                r = self.run_program("-d", f"C={image}", "--list")
                self.assertEqual((r.returncode, r.stdout, r.stderr),
                                 (0, b"1\tSONG01\tFirst\n2\tSONG02\tSecond\n3\tthird\t\n", b""))
                # A DOS path as FILE, in any case, on another letter.
                r = self.run_program("-d", f"d={image}", "--check", "d:\\ondix\\jukebox.dat")
                self.assertEqual(r.returncode, 1)
                self.assertIn(b"d:\\ondix\\jukebox.dat:1: Linux (LF-only) line ends", r.stdout)
                r = self.run_program("-d", f"C={image}", "--fix")
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(self.read(), SAVED)
                disk_images.fsck_clean(self, image, self.offset)
                self.assertEqual(self.others(), [])
                r = self.run_program("-d", f"C={image}", "--check")
                self.assertEqual((r.returncode, r.stdout), (0, b""))

    def test_load_save_and_create_through_the_screens(self):
        for kind in KINDS:
            with self.subTest(kind):
                image = self.image(kind)
                s = Session(args=["--drive", f"C={image}", "--sound", "off"])
                self.addCleanup(s.close)
                scr = s.open_list()
                self.assertEqual(scr.cols(5, 14, 38), " 1    SONG01     First   ")
                s.send("s")
                s.wait_for(lambda scr: self.read() == SAVED, what="the saved file")
                s.wait_for_text("Return to the edit menu")
                disk_images.fsck_clean(self, image, self.offset)
                s.send("r")
                s.wait_for_text("Edit Menu")
                s.send("r")
                s.wait_for_text("Main Menu:")
                s.send("c")
                s.wait_for_text("Create an Ondix file")
                s.send("c")  # C:\ONDIX\JUKEBOX.DAT exists: the question, then Y
                s.wait_for_text("File exists. Replace it (Y/N)?")
                s.send("y")
                s.wait_for(lambda scr: self.read() == NEW_FILE, what="the new file")
                disk_images.fsck_clean(self, image, self.offset)
                self.assertEqual(self.others(), [])
                s.wait_for_text("Main Menu:")
                s.close()

    def test_a_file_changed_inside_the_image_is_asked_about(self):
        image = self.image("floppy")
        s = Session(args=["--drive", f"C={image}", "--sound", "off"])
        self.addCleanup(s.close)
        s.open_list()
        disk_images.put(image, self.offset, DATA, b"OTHER        Written by DOSBox\r\n")
        s.send("s")
        s.wait_for_text("File changed on disk. Replace it (Y/N)?")
        s.send("n")
        s.wait_for_text("Return to the edit menu")
        self.assertEqual(self.read(), b"OTHER        Written by DOSBox\r\n")
        s.send("s")
        s.wait_for_text("File changed on disk. Replace it (Y/N)?")
        s.send("y")
        s.wait_for(lambda scr: self.read() == SAVED, what="the saved file")
        disk_images.fsck_clean(self, image, self.offset)

    def test_create_makes_the_file_in_an_image_without_it(self):
        image = self.image("superfloppy", data=None)
        disk_images.put(image, self.offset, "ONDIX/OTHER.DAT", b"x\r\n")
        s = Session(args=["--drive", f"C={image}", "--sound", "off"])
        self.addCleanup(s.close)
        s.wait_for_text("press any key")
        s.send("x")
        s.wait_for_text("Main Menu:")
        s.send("c")
        s.wait_for_text("Create an Ondix file")
        s.send("c")
        s.wait_for(lambda scr: self.exists(DATA), what="the new file")
        self.assertEqual(self.read(), NEW_FILE)
        # Named as DOS names it, in capitals.
        self.assertIn(b"::/ONDIX/JUKEBOX.DAT", disk_images.run(
            "mdir", "-i", disk_images.at(image, self.offset), "-b", "::/ONDIX"))
        disk_images.fsck_clean(self, image, self.offset)

    def exists(self, dos_path):
        return subprocess.run(["mtype", "-i", disk_images.at(self.path, self.offset),
                               "::/" + dos_path], capture_output=True,
                              env=disk_images.ENV).returncode == 0

    def test_without_mtools_an_image_is_refused_at_start(self):
        image = self.image("floppy")
        bare = os.path.join(self.tmp, "bin")  # a PATH without mtools
        os.mkdir(bare)
        r = self.run_program("-d", f"C={image}", "--list", path=bare)
        self.assertEqual((r.returncode, r.stdout), (2, b""))
        self.assertEqual(r.stderr, b"tunewright: disk images need mtools (apt-get install mtools)\n")

    def test_what_is_not_a_fat_image_is_refused(self):
        self.image("floppy")
        not_fat = os.path.join(self.tmp, "disk.img")
        with open(not_fat, "wb") as f:
            f.write(b"\0" * 4096)
        r = self.run_program("-d", f"C={not_fat}", "--list")
        self.assertEqual(r.returncode, 2)
        self.assertIn(f'--drive C: "{not_fat}": not a FAT disk image'.encode(), r.stderr)

    def test_the_user_mtools_configuration_is_kept_out(self):
        # A ~/.mtoolsrc and $MTOOLSRC that would make mtools skip its checks
        # and show names in lower case.
        image = self.image("floppy")
        rc = os.path.join(self.tmp, ".mtoolsrc")
        with open(rc, "w") as f:
            f.write("MTOOLS_LOWER_CASE=1\nmtools_skip_check=1\n")
        env = {"PATH": os.environ.get("PATH", ""), "HOME": self.tmp, "MTOOLSRC": rc,
               "MTOOLS_LOWER_CASE": "1", "LC_ALL": "C"}
        r = subprocess.run([harness.BINARY, "-d", f"C={image}", "--list", "C:\\ONDIX\\JUKEBOX.DAT"],
                           cwd=self.tmp, env=env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=20)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout.split(b"\n")[0], b"1\tSONG01\tFirst")


if __name__ == "__main__":
    harness.main()
