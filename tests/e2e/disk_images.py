"""FAT disk images for the tests: a floppy, a FAT16 superfloppy and an
MBR-partitioned hard disk, made with mkfs.fat, filled and read with mtools
and checked with fsck.fat -n. mtools runs with no configuration but its own."""

import os
import shutil
import struct
import subprocess

TOOLS = ["mkfs.fat", "fsck.fat", "mtype", "mcopy", "mmd", "mdir"]
MISSING = [t for t in TOOLS if not shutil.which(t, path=os.environ.get("PATH", "") + ":/sbin:/usr/sbin")]

SECTOR = 512
PARTITION_START = 2048  # sectors, where partitioning tools put the first partition
ENV = {"PATH": os.environ.get("PATH", "") + ":/sbin:/usr/sbin", "HOME": "/dev/null",
       "MTOOLSRC": "/dev/null", "MTOOLS_NO_VFAT": "1"}


def run(*args, data=None):
    return subprocess.run(list(args), input=data, capture_output=True, env=ENV, check=True,
                          timeout=30).stdout


def make(path, kind):
    """Makes image `kind` (floppy, superfloppy, harddisk) at `path`; returns
    where its file system starts, in bytes."""
    if kind == "floppy":
        run("mkfs.fat", "-C", path, "1440")
        return 0
    if kind == "superfloppy":
        run("mkfs.fat", "-F", "16", "-C", path, str(32 * 1024))
        return 0
    total = 64 * 1024 * 1024 // SECTOR
    entry = struct.pack("<B3sB3sII", 0, b"\0\0\0", 0x06, b"\0\0\0", PARTITION_START,
                        total - PARTITION_START)
    with open(path, "wb") as f:
        f.truncate(total * SECTOR)
        f.seek(446)
        f.write(entry)
        f.seek(510)
        f.write(b"\x55\xaa")
    run("mkfs.fat", "-F", "16", "--offset", str(PARTITION_START), path)
    return PARTITION_START * SECTOR


def at(path, offset):
    return f"{path}@@{offset}" if offset else path


def put(path, offset, dos_path, data):
    """Writes `data` as the file at `dos_path` ("ONDIX/JUKEBOX.DAT"), making its directory."""
    parts = dos_path.split("/")
    for i in range(1, len(parts)):
        d = "::/" + "/".join(parts[:i])
        if subprocess.run(["mdir", "-i", at(path, offset), d], capture_output=True,
                          env=ENV).returncode != 0:
            run("mmd", "-i", at(path, offset), d)
    run("mcopy", "-o", "-i", at(path, offset), "-", "::/" + dos_path, data=data)


def read(path, offset, dos_path):
    return run("mtype", "-i", at(path, offset), "::/" + dos_path)


def fsck_clean(test, path, offset):
    """Asserts that fsck.fat -n finds the file system clean (a partition is
    checked from a copy of its bytes: fsck.fat takes no offset)."""
    checked = path
    if offset:
        checked = path + ".partition"
        with open(path, "rb") as f, open(checked, "wb") as out:
            f.seek(offset)
            shutil.copyfileobj(f, out)
    r = subprocess.run(["fsck.fat", "-n", checked], capture_output=True, env=ENV)
    if offset:
        os.unlink(checked)
    test.assertEqual(r.returncode, 0, r.stdout + r.stderr)
