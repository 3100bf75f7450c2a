"""Figures of the error tone on the audio device (a benchmark, not a test).

    python3 bench/sound_bench.py /path/to/tunewright /path/to/libtw_alsa_shim.so

Runs the real program on a pseudo-terminal of 80x25 with `--sound device`, its
default ALSA device routed to a WAV file (ALSA's `file` plugin over `null`),
and the write shim of tests/sound preloaded, which notes when each block of
samples is handed to the device. Prints:
- the time from an arrow key written to the terminal at the main menu to the
  first samples handed to the device;
- the CPU the program uses while error tones play back to back, the whole
  program and its sound thread.
"""

import os
import pty
import signal
import statistics
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from test_sound_device import file_device_config  # noqa: E402
from pty_program import set_size  # noqa: E402

KEY_TRIALS = 30
TONES_IN_A_ROW = 100
ERROR_TONE_SECONDS = 25 * 2048 / 1193180  # its two notes: 9 and 16 steps
UP = b"\x1b[A"


class Program:
    """The program on a pseudo-terminal whose output is read and kept."""

    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(argv[0], argv, env)
        set_size(self.fd, 25, 80)
        self.output = bytearray()
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            with self.lock:
                self.output += data

    def wait_for(self, text, timeout=5):
        deadline = time.monotonic() + timeout
        while True:
            with self.lock:
                if text in self.output:
                    return
            if time.monotonic() > deadline:
                raise SystemExit(f"timed out waiting for {text!r}")
            time.sleep(0.005)

    def end(self):
        os.kill(self.pid, signal.SIGTERM)
        os.waitpid(self.pid, 0)


def handed(path):
    try:
        with open(path) as f:
            return [tuple(int(x) for x in line.split()) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise SystemExit(f"timed out waiting for {what}")
        time.sleep(0.0005)


def cpu_seconds(pid):
    """CPU time so far of each thread of the program, by thread name."""
    used = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/comm") as f:
            name = f.read().strip()
        with open(f"/proc/{pid}/task/{task}/schedstat") as f:
            used[name] = used.get(name, 0) + int(f.read().split()[0]) / 1e9
    return used


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    binary, shim = (os.path.abspath(a) for a in sys.argv[1:])
    work = tempfile.mkdtemp(prefix="tw-sound-bench-")
    log = os.path.join(work, "writes.log")
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8",
               ALSA_CONFIG_PATH=file_device_config(work, os.path.join(work, "out.wav")),
               LD_PRELOAD=shim, TW_ALSA_WRITE_LOG=log)
    env.pop("SSH_CONNECTION", None)

    p = Program([binary, "--sound", "device", "--drive", f"C={work}"], env)
    try:
        p.wait_for(b"press any key")
        os.write(p.fd, b"x")
        p.wait_for(b"Main Menu:")

        latencies = []
        for _ in range(KEY_TRIALS):
            seen = len(handed(log))
            sent = time.monotonic_ns()
            os.write(p.fd, UP)
            wait_until(lambda: len(handed(log)) > seen, 5, "samples")
            latencies.append((handed(log)[seen][0] - sent) / 1e6)
            time.sleep(0.15)  # the stream stops in between: each tone starts it anew

        before = cpu_seconds(p.pid)
        start = time.monotonic()
        os.write(p.fd, UP * TONES_IN_A_ROW)
        time.sleep(TONES_IN_A_ROW * ERROR_TONE_SECONDS)  # the tones' own length
        after = cpu_seconds(p.pid)
        wall = time.monotonic() - start
    finally:
        p.end()
    used = {name: after[name] - before.get(name, 0) for name in after}

    print(f"key to first sample handed to the device, {KEY_TRIALS} arrow keys at the main menu:")
    print(f"  median {statistics.median(latencies):.3f} ms, "
          f"min {min(latencies):.3f} ms, max {max(latencies):.3f} ms")
    print(f"CPU while {TONES_IN_A_ROW} error tones play back to back ({wall:.2f} s):")
    print(f"  whole program {100 * sum(used.values()) / wall:.3f}% of one core, of it the "
          f"sound thread {100 * used.get('tw-sound', 0) / wall:.3f}%")


if __name__ == "__main__":
    main()
