"""Drives the real tunewright binary in a private tmux server for end-to-end tests.

Each Session starts its own tmux server (private socket, no config file) with one
window of 80x25, no status line, TERM=tmux-256color and LC_ALL=C.UTF-8, and runs
the program there through a small wrapper shell that records its exit status.
The program starts only after the output capture (for counting bells) is set up.

    from harness import Session, KEYS

    with Session(binary, args=["--drive", "D=/tmp"]) as s:   # cwd: s.tmp (drive C:);
                                               # env={...} adds to the pane's environment
                                               # (TERM stays tmux's own, tmux-256color,
                                               # unless term="xterm" names another);
                                               # before="seq 1 40" runs first in the pane;
                                               # shell=True runs the program from an
                                               # interactive shell, for job control
        s.wait_for_text("press any key")       # polls the screen, bounded
        s.to_edit_menu(); s.open_list()        # the usual walk from the welcome screen
                                               # (s.put_data_file(b"...") before start())
        s.send("x")                            # literal text (UTF-8), as typed
        s.send_keys("Up", "Enter")             # named keys from KEYS
        s.send_hex(b"\\x1b[A")                 # raw bytes
        scr = s.wait_settled()                 # Screen once it stopped changing
        scr.text(8)                            # row 8 as text (1-based, 80 chars)
        scr.cols(8, 35, 44)                    # columns 35..44 of row 8
        scr.fg(8, 35), scr.bg(8, 35)           # DOS colours 0-15 (None: terminal default)
        scr.cell(8, 35).blink                  # also .bold, .reverse, .ch
        scr.cursor, scr.cursor_visible         # (row, col), 1-based
        s.bell_count()                         # BEL bytes the program has written
        s.wait_for_bells(1)                    # until at least that many
        s.wait_exit()                          # exit status (128+n for signal n)
        s.pid()                                # the program's process id
        s.expect_save_files()                  # the test means to leave unsaved changes

Every session has a HOME of its own (s.home, under its work directory) unless env
names one. close() waits, bounded, for the program to end before it removes
anything, and fails the test when an emergency save file (*.save*) was left in
s.tmp, s.home or a directory given to s.watch_for_save_files() and the test did
not expect one.

Colours are reported as DOS colour numbers: the terminal palette index that the
program sends is mapped back (the mapping swaps bits 0 and 2, so it is its own
inverse). Cells that tmux does not report (erased, never written, at the end of a
row) read as blanks with colour None. Waits raise AssertionError with a dump of
the last screen when their bound runs out; nothing in the harness sleeps a fixed
time to wait for a screen.

Run a test file as: python3 tests/e2e/test_x.py /path/to/tunewright
(main() below reads the binary path from the command line for unittest).
"""

import itertools
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

KEYS = {
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Home": b"\x1b[1~", "End": b"\x1b[4~", "Ins": b"\x1b[2~", "Del": b"\x1b[3~",
    "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~",
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS",
    "F5": b"\x1b[15~", "F6": b"\x1b[17~", "F7": b"\x1b[18~", "F8": b"\x1b[19~",
    "F9": b"\x1b[20~", "F10": b"\x1b[21~", "F11": b"\x1b[23~", "F12": b"\x1b[24~",
    "C-Left": b"\x1b[1;5D", "C-Right": b"\x1b[1;5C", "C-Home": b"\x1b[1;5H",
    "C-End": b"\x1b[1;5F", "C-PgDn": b"\x1b[6;5~", "S-Tab": b"\x1b[Z",
    "Enter": b"\r", "Esc": b"\x1b", "Tab": b"\t", "BSpace": b"\x7f",
    "C-c": b"\x03", "C-z": b"\x1a", "C-s": b"\x13", "C-q": b"\x11", "C-\\": b"\x1c",
}

BINARY = None  # set by main() from the command line

_counter = itertools.count()


def dos_colour(palette_index):
    """DOS colour number of a terminal palette index 0-15 (and the reverse)."""
    i = palette_index
    return (i & 8) | ((i & 1) << 2) | (i & 2) | ((i & 4) >> 2)


def children_of(pid):
    """Process ids whose parent is `pid`, from /proc."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        if parent == pid:
            found.append(int(entry))
    return sorted(found)


def _running(pid):
    """Whether process `pid` exists and is not a zombie."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "blink", "reverse")

    def __init__(self, ch=" ", fg=None, bg=None, bold=False, blink=False, reverse=False):
        self.ch, self.fg, self.bg, self.bold, self.blink = ch, fg, bg, bold, blink
        self.reverse = reverse

    def __repr__(self):
        return (f"Cell({self.ch!r}, fg={self.fg}, bg={self.bg}, bold={self.bold}, "
                f"blink={self.blink}, reverse={self.reverse})")


class Screen:
    """One capture of the pane: rows of cells and the cursor."""

    def __init__(self, cells, cursor, cursor_visible, raw):
        self.cells = cells            # cells[row-1][col-1]
        self.cursor = cursor          # (row, col), 1-based
        self.cursor_visible = cursor_visible
        self.raw = raw                # the capture as tmux gave it

    @property
    def height(self):
        return len(self.cells)

    def cell(self, row, col):
        return self.cells[row - 1][col - 1]

    def text(self, row):
        return "".join(c.ch for c in self.cells[row - 1])

    def cols(self, row, first, last):
        return self.text(row)[first - 1:last]

    def fg(self, row, col):
        return self.cell(row, col).fg

    def bg(self, row, col):
        return self.cell(row, col).bg

    def contains(self, text):
        return any(text in self.text(r) for r in range(1, self.height + 1))

    def colours(self, row, first, last):
        """Set of (fg, bg) pairs over columns first..last of a row."""
        return {(c.fg, c.bg) for c in self.cells[row - 1][first - 1:last]}

    def dump(self):
        lines = [f"{r:2}|{self.text(r)}|" for r in range(1, self.height + 1)]
        lines.append(f"cursor {self.cursor} visible={self.cursor_visible}")
        return "\n".join(lines)

    def same_cells(self, other):
        """Whether both look the same: a blank shows only its background."""
        def seen(c):
            if c.ch == " " and not c.reverse:
                return (" ", c.bg)
            return (c.ch, c.fg, c.bg, c.bold, c.blink, c.reverse)
        return all(seen(a) == seen(b)
                   for ra, rb in zip(self.cells, other.cells) for a, b in zip(ra, rb))


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def parse_capture(text, width, height):
    """Cells of `capture-pane -p -N -e` output. The SGR state runs on across rows."""
    state = {"fg": None, "bg": None, "bold": False, "blink": False, "reverse": False}

    def apply(params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                state.update(fg=None, bg=None, bold=False, blink=False, reverse=False)
            elif c == 7:
                state["reverse"] = True
            elif c == 27:
                state["reverse"] = False
            elif c == 1:
                state["bold"] = True
            elif c == 22:
                state["bold"] = False
            elif c in (5, 6):
                state["blink"] = True
            elif c == 25:
                state["blink"] = False
            elif 30 <= c <= 37:
                state["fg"] = dos_colour(c - 30)
            elif 90 <= c <= 97:
                state["fg"] = dos_colour(c - 90 + 8)
            elif c == 39:
                state["fg"] = None
            elif 40 <= c <= 47:
                state["bg"] = dos_colour(c - 40)
            elif 100 <= c <= 107:
                state["bg"] = dos_colour(c - 100 + 8)
            elif c == 49:
                state["bg"] = None
            elif c in (38, 48) and i + 1 < len(codes):
                key = "fg" if c == 38 else "bg"
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    n = codes[i + 2]
                    state[key] = dos_colour(n) if n < 16 else ("256", n)
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    state[key] = ("rgb",) + tuple(codes[i + 2:i + 5])
                    i += 4
            i += 1

    rows = []
    for line in text.split("\n")[:height]:
        row = []
        pos = 0
        while pos < len(line):
            m = _SGR.match(line, pos)
            if m:
                apply(m.group(1))
                pos = m.end()
                continue
            if line[pos] in "\x0e\x0f":  # shifts to and from the line-drawing set
                pos += 1
                continue
            if line[pos] == "\x1b":  # some other sequence: skip it whole
                m = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b.").match(line, pos)
                pos = m.end() if m else pos + 1
                continue
            row.append(Cell(line[pos], state["fg"], state["bg"], state["bold"], state["blink"],
                            state["reverse"]))
            pos += 1
        row = row[:width]
        row += [Cell() for _ in range(width - len(row))]
        rows.append(row)
    while len(rows) < height:
        rows.append([Cell() for _ in range(width)])
    return rows


class Session:
    """The program running in a private tmux server. Use as a context manager."""

    def __init__(self, binary=None, args=(), cwd=None, env=None, width=80, height=25,
                 start=True, term=None, before=None, shell=False):
        self.binary = os.path.abspath(binary or BINARY)
        self.args = list(args)
        self.width, self.height = width, height
        self.tmp = tempfile.mkdtemp(prefix="tw-e2e-")
        self.cwd = cwd or self.tmp
        self.env = {"LC_ALL": "C.UTF-8"}
        self.env.update(env or {})
        self.term, self.before, self.shell = term, before, shell
        self.socket = f"tw-e2e-{os.getpid()}-{next(_counter)}-{os.urandom(3).hex()}"
        self._work = tempfile.mkdtemp(prefix="tw-e2e-work-")
        # The program's own home: changes it keeps at the end never reach the tester's.
        self.home = os.path.join(self._work, "home")
        os.mkdir(self.home)
        self.env.setdefault("HOME", self.home)
        self._save_files_expected = False
        self._save_dirs = [self.tmp, self.home]
        self._status = os.path.join(self._work, "status")
        self._output = os.path.join(self._work, "output")
        self._fifo = os.path.join(self._work, "go")
        self._started = False
        if start:
            self.start()

    # --- set-up and tear-down -------------------------------------------------

    def tmux(self, *args, check=True):
        env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        r = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                           capture_output=True, text=True, env=env)
        if check and r.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def start(self):
        os.mkfifo(self._fifo)
        wrapper = os.path.join(self._work, "run.sh")
        program = " ".join(shlex.quote(a) for a in [self.binary, *self.args])
        if self.term:
            program = f"TERM={shlex.quote(self.term)} {program}"
        with open(wrapper, "w") as f:
            f.write(
                'fifo=$1; status=$2; dir=$3; shift 3\n'
                'read go < "$fifo"\n'
                + (self.before + "\n" if self.before else "") +
                'cd "$dir" || { echo 127 > "$status"; exit 127; }\n'
                + program + "\n"
                'echo $? > "$status.part" && mv "$status.part" "$status"\n')
        if self.shell:
            # An interactive shell with job control; the wrapper is typed into it.
            command = "bash --norc --noprofile -i"
            self.env.setdefault("PS1", "$ ")
        else:
            command = " ".join(shlex.quote(a) for a in
                               ["sh", wrapper, self._fifo, self._status, self.cwd])
        env_args = []
        for k, v in self.env.items():
            env_args += ["-e", f"{k}={v}"]
        self.tmux("start-server", ";",
                  "set-option", "-g", "status", "off", ";",
                  "set-option", "-g", "remain-on-exit", "on", ";",
                  "set-option", "-g", "remain-on-exit-format", "", ";",
                  "set-option", "-g", "default-terminal", "tmux-256color", ";",
                  "set-option", "-g", "history-limit", "0", ";",
                  "new-session", "-d", "-s", "main", "-x", str(self.width),
                  "-y", str(self.height), *env_args, command)
        self.tmux("pipe-pane", "-t", "main", "-O", f"cat >> {shlex.quote(self._output)}")
        if self.shell:
            self.send(f"set -- {shlex.quote(self._fifo)} {shlex.quote(self._status)} "
                      f"{shlex.quote(self.cwd)}; . {shlex.quote(wrapper)}\r")
        with open(self._fifo, "w") as f:  # lets the wrapper go on
            f.write("go\n")
        self._started = True

    def expect_save_files(self):
        self._save_files_expected = True

    def watch_for_save_files(self, directory):
        self._save_dirs.append(directory)

    def _processes(self):
        """The pane's processes: its shell and everything below it."""
        try:
            shell = int(self.tmux("display-message", "-p", "-t", "main", "#{pane_pid}",
                                  check=False).strip())
        except ValueError:
            return []
        found, todo = [], [shell]
        while todo:
            pid = todo.pop()
            found.append(pid)
            todo += children_of(pid)
        return found

    def _save_files(self):
        found = []
        for top in self._save_dirs:
            for directory, _, names in os.walk(top):
                found += [os.path.join(directory, n) for n in names if ".save" in n]
        return sorted(found)

    def close(self):
        unexpected = []
        if self._started:
            processes = self._processes()
            self.tmux("kill-server", check=False)
            self._started = False
            # The program may still be writing what it keeps of unsaved changes.
            deadline = time.monotonic() + 10
            while any(_running(p) for p in processes) and time.monotonic() < deadline:
                time.sleep(0.02)
            for p in processes:
                if _running(p):
                    try:
                        os.kill(p, 9)
                    except ProcessLookupError:
                        continue
                    unexpected.append(f"process {p} did not end")
            if not self._save_files_expected:
                unexpected += self._save_files()
        shutil.rmtree(self.tmp, ignore_errors=True)
        shutil.rmtree(self._work, ignore_errors=True)
        if unexpected:
            raise AssertionError("the session left behind: " + ", ".join(unexpected))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- input ----------------------------------------------------------------

    def put_data_file(self, data, relative=os.path.join("ONDIX", "JUKEBOX.DAT")):
        """Writes `data` as a file of drive C: (the session's own directory) and
        returns its path; before start(), for the program to find it."""
        path = os.path.join(self.tmp, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def to_edit_menu(self):
        """From the welcome screen through X and E to the edit menu."""
        self.wait_for_text("press any key")
        self.send("x")
        self.wait_for_text("Main Menu:")
        self.send("e")
        return self.wait_for_text("Edit Menu")

    def open_list(self, shows="Return to the edit menu"):
        """On from the welcome screen with A; the screen once it shows `shows`."""
        self.to_edit_menu()
        self.send("a")
        return self.wait_for_text(shows)

    def send_hex(self, data):
        if data:
            self.tmux("send-keys", "-t", "main", "-H", *[f"{b:02x}" for b in data])

    def send(self, text):
        self.send_hex(text.encode("utf-8") if isinstance(text, str) else text)

    def send_keys(self, *names):
        for n in names:
            self.send_hex(KEYS[n])

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- output ---------------------------------------------------------------

    def screen(self):
        raw = self.tmux("capture-pane", "-p", "-N", "-e", "-t", "main")
        info = self.tmux("display-message", "-p", "-t", "main",
                         "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        cells = parse_capture(raw, self.width, self.height)
        return Screen(cells, (int(info[1]) + 1, int(info[0]) + 1), info[2] == "1", raw)

    def output_bytes(self):
        try:
            with open(self._output, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def bell_count(self):
        return self.output_bytes().count(b"\x07")

    def pane_tty(self):
        return self.tmux("display-message", "-p", "-t", "main", "#{pane_tty}").strip()

    def pid(self):
        """Process id of the program (the wrapper shell's child)."""
        shell = int(self.tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            children = children_of(shell)
            if children:
                return children[0]
            time.sleep(0.02)
        raise AssertionError("the program did not start")

    # --- bounded waits --------------------------------------------------------

    def wait_for(self, predicate, timeout=5.0, what="the screen"):
        deadline = time.monotonic() + timeout
        while True:
            scr = self.screen()
            if predicate(scr):
                return scr
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}:\n{scr.dump()}")
            time.sleep(0.02)

    def wait_for_text(self, text, timeout=5.0):
        return self.wait_for(lambda s: s.contains(text), timeout, repr(text))

    def wait_settled(self, quiet=0.2, timeout=5.0):
        """The screen once it has not changed for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = self.screen()
        since = time.monotonic()
        while True:
            time.sleep(0.02)
            scr = self.screen()
            if (scr.raw != last.raw or scr.cursor != last.cursor
                    or scr.cursor_visible != last.cursor_visible):
                last, since = scr, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return scr
            if time.monotonic() > deadline:
                raise AssertionError(f"the screen did not settle:\n{scr.dump()}")

    def wait_for_bells(self, count, timeout=5.0):
        deadline = time.monotonic() + timeout
        while self.bell_count() < count:
            if time.monotonic() > deadline:
                raise AssertionError(f"expected {count} bells, got {self.bell_count()}")
            time.sleep(0.02)

    def wait_exit(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while not os.path.exists(self._status):
            if time.monotonic() > deadline:
                raise AssertionError(f"the program did not end:\n{self.screen().dump()}")
            time.sleep(0.02)
        with open(self._status) as f:
            return int(f.read().strip())

    def exited(self):
        return os.path.exists(self._status)


def main():
    """unittest.main() with the binary path taken from the command line."""
    global BINARY
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} /path/to/tunewright")
    BINARY = os.path.abspath(sys.argv.pop(1))
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        # ctest shows the file as skipped (exit 77), so a skip is never
        # taken for a pass.
        for test, reason in result.skipped:
            print(f"SKIPPED {test.id()}: {reason}", file=sys.stderr)
        sys.exit(77)
