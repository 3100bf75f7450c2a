"""A FAT disk image mounted through FUSE (fusefat -o rw+) as drive C:: --fix and
the song list's S save into it although the file system keeps no modes or
owners, and fsck.fat finds the image clean afterwards."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

import harness
from harness import Session


def song_line(name, title):
    return (name + " " * 8)[:8] + " " * 5 + title


SONGS = [song_line(f"SONG{i}", f"Title {i}") for i in range(1, 6)]
CRLF = b"".join(s.encode("ascii") + b"\r\n" for s in SONGS)
LF = b"".join(s.encode("ascii") + b"\n" for s in SONGS)


def missing_tool():
    """Why this machine cannot mount an image through FUSE, or None."""
    if not os.path.exists("/dev/fuse"):
        return "no /dev/fuse"
    for tool in ("fusefat", "fusermount", "mkfs.fat", "fsck.fat"):
        if not shutil.which(tool):
            return f"{tool} is not installed"
    return None


@unittest.skipIf(missing_tool(), missing_tool())
class FuseFatTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="tw-fusefat-")
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.image = os.path.join(self.tmp, "disk.img")
        self.mnt = os.path.join(self.tmp, "mnt")
        os.mkdir(self.mnt)
        subprocess.run(["mkfs.fat", "-C", self.image, "1440"], check=True,
                       stdout=subprocess.DEVNULL)
        mounted = subprocess.run(["fusefat", "-o", "rw+", self.image, self.mnt],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if mounted.returncode != 0:
            self.skipTest(f"fusefat cannot mount here: {mounted.stderr.decode().strip()}")
        self.addCleanup(self.unmount)
        deadline = time.monotonic() + 10
        while not os.path.ismount(self.mnt):
            if time.monotonic() > deadline:
                self.fail("fusefat did not mount the image")
            time.sleep(0.02)
        self.data = os.path.join(self.mnt, "ONDIX", "JUKEBOX.DAT")
        os.mkdir(os.path.dirname(self.data))

    def unmount(self):
        if os.path.ismount(self.mnt):
            subprocess.run(["fusermount", "-u", self.mnt], check=True)

    def put(self, content):
        with open(self.data, "wb") as f:
            f.write(content)

    def read(self):
        with open(self.data, "rb") as f:
            return f.read()

    def others(self):
        return sorted(set(os.listdir(os.path.dirname(self.data))) - {"JUKEBOX.DAT"})

    def assert_image_clean(self):
        self.unmount()
        check = subprocess.run(["fsck.fat", "-n", self.image], capture_output=True)
        self.assertEqual(check.returncode, 0, check.stdout.decode() + check.stderr.decode())

    def test_fix_saves_into_the_image(self):
        self.put(LF)
        home = os.path.join(self.tmp, "home")
        os.mkdir(home)
        run = subprocess.run([harness.BINARY, "--drive", f"C={self.mnt}", "--fix"],
                             env={"PATH": os.environ["PATH"], "HOME": home},
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual((run.returncode, run.stderr), (0, b""))
        self.assertEqual(run.stdout.decode(), f"{self.data}:1: Linux (LF-only) line ends\n")
        self.assertEqual(self.read(), CRLF)
        self.assertEqual(self.others(), [])
        self.assert_image_clean()

    def test_s_saves_into_the_image(self):
        self.put(CRLF)
        s = Session(args=["--drive", f"C={self.mnt}"])
        self.addCleanup(s.close)
        s.open_list()
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send("1\r")
        s.wait_for(lambda scr: scr.cols(5, 20, 24) == "SONG2", what="SONG2 first")
        s.send("s")
        s.wait_for(lambda scr: os.path.exists(self.data) and self.read() == CRLF[len(SONGS[0]) + 2:],
                   what="the saved file")
        s.wait_for_text("Return to the edit menu")
        self.assertEqual(self.others(), [])
        s.send("r")
        s.wait_for_text("Edit Menu")
        s.send("r")
        s.wait_for_text("Main Menu:")
        s.send("q")
        s.wait_for_text("Press any key to continue")
        s.send("x")
        self.assertEqual(s.wait_exit(), 0)
        s.close()
        self.assert_image_clean()


if __name__ == "__main__":
    harness.main()
