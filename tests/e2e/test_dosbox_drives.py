"""--dosbox and --drives of the real binary: DOSBox configuration files on
disk, found where DOSBox keeps them or named, their drive map printed, their
warnings, and the map used by a playlist command."""

import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness

DEFAULT_CONF = os.path.join(".dosbox", "dosbox-0.74-3.conf")


def make_floppy(path):
    subprocess.run(["mkfs.fat", "-C", path, "1440"], check=True, stdout=subprocess.DEVNULL)


def make_hard_disk(path, size=8 << 20, start=2048):
    """A hard-disk image with an MBR whose one partition (FAT16 LBA, from
    sector `start` to the end) holds a FAT file system."""
    sectors = size // 512 - start
    with open(path, "wb") as f:
        f.truncate(size)
        f.seek(446)
        f.write(struct.pack("<B3sB3sII", 0, b"\0" * 3, 0x0E, b"\0" * 3, start, sectors))
        f.seek(510)
        f.write(b"\x55\xaa")
    subprocess.run(["mkfs.fat", "--offset", str(start), path, str(sectors // 2)], check=True,
                   stdout=subprocess.DEVNULL)


@unittest.skipUnless(shutil.which("mkfs.fat"), "mkfs.fat (dosfstools) is not installed")
class DosboxDrivesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = os.path.realpath(tempfile.mkdtemp(prefix="tw-dosbox-"))
        self.addCleanup(shutil.rmtree, self.tmp, True)
        self.home = os.path.join(self.tmp, "home")
        self.cwd = os.path.join(self.tmp, "run")
        for d in ("home/dos/ONDIX", "home/music", "home/.dosbox", "run/games"):
            os.makedirs(os.path.join(self.tmp, d))
        make_floppy(os.path.join(self.tmp, "home/floppy.img"))
        make_hard_disk(os.path.join(self.tmp, "run/hd.img"))
        with open(os.path.join(self.tmp, "home/cd.iso"), "wb") as f:
            f.write(b"\0" * 2048)  # left out for its name before it is read

    def put(self, relative, text):
        path = os.path.join(self.home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text.encode())
        return path

    def run_program(self, *args):
        env = {"PATH": os.environ.get("PATH", ""), "HOME": self.home, "LC_ALL": "C"}
        r = subprocess.run([harness.BINARY, *args], cwd=self.cwd, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        return r.returncode, r.stdout.decode(), r.stderr.decode()

    def test_the_drive_map_of_configuration_files(self):
        h, run = self.home, self.cwd
        conf = os.path.join(h, DEFAULT_CONF)
        cases = [
            # what, configuration text, extra arguments, standard output, standard error
            ("mount and imgmount",
             "[autoexec]\nmount c ~/dos\nimgmount a ~/floppy.img -t floppy\n"
             "imgmount d hd.img -size 512,63,16,142\n", [],
             f"A:\t{h}/floppy.img\nC:\t{h}/dos\nD:\t{run}/hd.img\n", ""),
            ("mount -u, a later mount, relative paths",
             "[autoexec]\nmount c ~/music\nmount e games\nmount c $HOME/dos\n"
             "mount f ../run\nmount -u f\n", [],
             f"C:\t{h}/dos\nE:\t{run}/games\n", ""),
            ("CRLF, comments, other lines and sections, @ and case",
             "[sdl]\r\nmount x ~/dos\r\n[AUTOEXEC]\r\n# mount y ~/dos\r\n"
             "  @MOUNT C \"~/dos\" -t dir -label JUKE\r\nc:\r\ncd \\ondix\r\njukebox\r\n", [],
             f"C:\t{h}/dos\n", ""),
            ("what cannot be mounted is left out",
             "[autoexec]\nmount c ~/dos\nmount d ~/gone\nimgmount e ~/cd.iso -t iso\n", [],
             f"C:\t{h}/dos\n",
             f"tunewright: {conf}:3: warning: {h}/gone: No such directory, drive D: left out\n"
             f"tunewright: {conf}:4: warning: {h}/cd.iso: a CD-ROM image, drive E: left out\n"),
            ("--drive goes over the configuration",
             "[autoexec]\nmount c ~/dos\nmount d ~/music\n", ["--drive", f"d={run}/games"],
             f"C:\t{h}/dos\nD:\t{run}/games\n", ""),
            ("no mount: no drive", "[autoexec]\necho hello\n", [], "", ""),
        ]
        for what, text, extra, out, err in cases:
            with self.subTest(what):
                self.put(DEFAULT_CONF, text)
                self.assertEqual(self.run_program("--dosbox", "--drives", *extra), (0, out, err))

    def test_a_named_configuration(self):
        named = self.put("mine.conf", "[autoexec]\nmount c ~/music\n")
        self.put(DEFAULT_CONF, "[autoexec]\nmount c ~/dos\n")
        self.assertEqual(self.run_program(f"--dosbox={named}", "--drives"),
                         (0, f"C:\t{self.home}/music\n", ""))
        missing = os.path.join(self.home, "missing.conf")
        self.assertEqual(self.run_program(f"--dosbox={missing}", "--drives"),
                         (2, "", f"tunewright: {missing}: No such file or directory\n"))
        self.assertEqual(self.run_program(f"--dosbox={self.home}", "--list"),
                         (2, "", f"tunewright: {self.home}: Is a directory\n"))

    def test_without_any_configuration(self):
        self.assertEqual(self.run_program("--dosbox", "--drives"), (
            2, "", "tunewright: no DOSBox configuration found (looked in ~/.dosbox, "
            "~/.config/dosbox, ~/.var/app/io.github.dosbox-staging/config/dosbox, "
            "~/.config/dosbox-x)\n"))
        # Without --dosbox, C: is the current directory.
        self.assertEqual(self.run_program("--drives", "-d", f"A={self.home}"),
                         (0, f"A:\t{self.home}\nC:\t{self.cwd}\n", ""))

    def test_the_playlist_commands_use_the_map(self):
        self.put(".config/dosbox/dosbox-staging.conf", "[autoexec]\nmount c ~/dos\n")
        self.put("dos/ONDIX/JUKEBOX.DAT", "SONG1        First song\r\n")
        self.assertEqual(self.run_program("--dosbox", "--list"), (0, "1\tSONG1\tFirst song\n", ""))
        # DOSBox without a C: mount has no C:, and neither has the program.
        self.put(".config/dosbox/dosbox-staging.conf", "[autoexec]\nmount d ~/dos\n")
        self.assertEqual(self.run_program("--dosbox", "--list"),
                         (2, "", "tunewright: C:\\ONDIX\\JUKEBOX.DAT: Path not found\n"))


if __name__ == "__main__":
    harness.main()
