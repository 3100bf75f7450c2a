"""Shared set-up of the fault tests: a drive with a data file, the program run
in tmux (tests/e2e/harness.py) with the fault injector preloaded and, where the
kernel has to refuse, as the unprivileged user nobody.

Run a test file as: python3 tests/faults/test_x.py /path/to/tunewright /path/to/libtw_faults.so
"""

import fcntl
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
from harness import Session  # noqa: E402

FAULTS = None  # the injector library, set by main()


def song_line(name, title):
    return (name + " " * 8)[:8] + " " * 5 + title


SONGS = [song_line(f"SONG{i:02}", f"Title {i:02}") for i in range(1, 21)]


def file_bytes(lines):
    return b"".join(line.encode("ascii") + b"\r\n" for line in lines)


OLD_BYTES = file_bytes(SONGS)
NEW_BYTES = file_bytes(SONGS[1:])  # after deleting song 1
NEW_FILE = b"********     New File\r\n"


def unprivileged_user():
    """The user that the kernel refuses what root may do; None when there is none."""
    if os.geteuid() != 0:
        return "self"
    try:
        pwd.getpwnam("nobody")
    except KeyError:
        return None
    return "nobody" if shutil.which("setpriv") else None


class Run:
    """A drive C: in a temporary directory holding ONDIX/JUKEBOX.DAT (`name`
    on the host), a home directory of its own, and the program on them, its
    standard error kept in a file. `faults` are the injector's settings
    (TW_FAULT_* without the prefix); `as_nobody` runs the program as nobody
    when the tests run as root."""

    def __init__(self, test, data=OLD_BYTES, faults=None, as_nobody=False,
                 name="JUKEBOX.DAT"):
        outside = tempfile.mkdtemp(prefix="tw-faults-")
        test.addCleanup(shutil.rmtree, outside, True)
        self.home = os.path.join(outside, "home")
        self.stderr = os.path.join(outside, "stderr")
        os.mkdir(self.home)
        open(self.stderr, "w").close()
        if as_nobody:
            os.chmod(outside, 0o755)
            os.chmod(self.home, 0o777)
            os.chmod(self.stderr, 0o666)

        binary, faults_lib = harness.BINARY, FAULTS
        if as_nobody:
            # The build tree may lie where nobody cannot reach (a home
            # directory, say): run copies from the open temporary directory.
            binary = shutil.copy(harness.BINARY, os.path.join(outside, "tunewright"))
            faults_lib = shutil.copy(FAULTS, os.path.join(outside, os.path.basename(FAULTS)))
            for f in (binary, faults_lib):
                os.chmod(f, 0o755)

        command = ["sh", "-c", 'exec "$@" 2>>"$0"', self.stderr]
        if as_nobody and os.geteuid() == 0:
            command += ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
        # Only the program gets the injector, not the harness's wrapper shell.
        command += ["env", f"HOME={self.home}"]
        if faults:
            command += [f"LD_PRELOAD={faults_lib}"]
            command += [f"TW_FAULT_{k}={v}" for k, v in faults.items()]
        command += [binary, "--drive", "C=."]
        self.session = Session(binary=shutil.which(command[0]), args=command[1:], start=False)
        self.session.watch_for_save_files(self.home)
        test.addCleanup(self.session.close)

        self.drive = os.path.realpath(self.session.tmp)
        self.ondix = os.path.join(self.drive, "ONDIX")
        self.data = os.path.join(self.ondix, name)
        os.makedirs(self.ondix)
        if data is not None:
            with open(self.data, "wb") as f:
                f.write(data)
        if as_nobody:
            for d in (self.drive, self.ondix):
                os.chmod(d, 0o755)
            if data is not None:
                os.chmod(self.data, 0o644)

    def error_output(self):
        with open(self.stderr) as f:
            return f.read()

    def start(self):
        self.session.start()
        self.session.wait_for_text("press any key")
        self.session.send("x")
        self.session.wait_for_text("Main Menu:")
        return self.session

    def open_list(self):
        s = self.start()
        s.send("e")
        s.wait_for_text("Edit Menu")
        s.send("a")
        return s.wait_for_text("Return to the edit menu")

    def delete_first_song(self):
        """D 1: the table in memory now differs from the file."""
        s = self.session
        s.send("d")
        s.wait_for_text("Please type the number of the song to delete:?")
        s.send("1\r")
        return self.wait_first_line("SONG02")

    def wait_first_line(self, name):
        return self.session.wait_for(lambda scr: scr.cols(5, 20, 19 + len(name)) == name
                                     and not scr.contains("song to delete"),
                                     what=f"{name} on the first line of the list")

    def read(self, path=None):
        with open(path or self.data, "rb") as f:
            return f.read()

    def others(self, directory=None):
        """Entries of the directory besides the data file (a temporary file left
        behind would show here)."""
        return sorted(set(os.listdir(directory or self.ondix)) - {os.path.basename(self.data)})


def scratch(test):
    """A directory of the test's own, removed once everything it started ended."""
    directory = tempfile.mkdtemp(prefix="tw-faults-")
    test.addCleanup(shutil.rmtree, directory, True)
    return directory


def poll(condition, what, timeout=10.0):
    """Waits, bounded, for `condition()` to hold."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.005)


class Hold:
    """The injector's hold on one call: `faults` make the program wait in it,
    reached() tells that it does, release() lets it go on."""

    def __init__(self, directory, call, path):
        self.log = os.path.join(directory, f"held-{call}.log")
        self.release_file = os.path.join(directory, f"release-{call}")
        self.faults = {"CALL": call, "ACTION": "hold", "PATH": path, "COUNT": 1,
                       "LOG": self.log, "RELEASE": self.release_file}

    def wait_reached(self):
        poll(lambda: os.path.exists(self.log), f"the program held in its {self.faults['CALL']}")

    def release(self):
        open(self.release_file, "w").close()


def command(test, directory, args, faults=None, wrapper=()):
    """The program run as a command in `directory` (with a home of its own
    there), its output piped; ended at the test's end if it still runs."""
    home = os.path.join(directory, "home")
    os.makedirs(home, exist_ok=True)
    env = dict(os.environ, HOME=home)
    if faults:
        env["LD_PRELOAD"] = FAULTS
        env.update({f"TW_FAULT_{k}": str(v) for k, v in faults.items()})
    p = subprocess.Popen([*wrapper, harness.BINARY, *args], cwd=directory, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def end():
        if p.poll() is None:
            p.kill()
        p.communicate()
    test.addCleanup(end)
    return p


def finish(p, timeout=10.0):
    """(status, standard output, standard error) of a command once it ended."""
    out, err = p.communicate(timeout=timeout)
    return p.returncode, out.decode(), err.decode()


def hold_lock(test, path, exclusive):
    """Locks the file as another program could (a POSIX record lock), until
    the returned file is closed."""
    f = open(path, "r+b" if exclusive else "rb")
    test.addCleanup(f.close)
    fcntl.lockf(f, fcntl.LOCK_EX if exclusive else fcntl.LOCK_SH)
    return f


def message(scr):
    """The file message in the entry frame's place (row 21 from column 15)."""
    return scr.cols(21, 15, 66).rstrip()


def main():
    global FAULTS
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} /path/to/tunewright /path/to/libtw_faults.so")
    FAULTS = os.path.abspath(sys.argv.pop(2))
    harness.main()
