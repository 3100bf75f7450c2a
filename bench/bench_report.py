"""What the benchmarks share: the work both programs are given, repetitions
taken by turns, medians with min and max, and the rows they print:

    figure | tunewright | nano | vim | goal | met?
"""

import os
import shutil
import statistics
import subprocess

REPETITIONS = 15


def varied_songs(count=88):
    """`count` song lines of varied file names and title lengths, the same
    for the song list and, as a text file, for the editors beside it."""
    words = ["Moonlight", "Sonata", "in", "the", "Rain", "of", "Ages", "Blue", "Danube",
             "Waltz", "Toccata", "and", "Fugue", "Night", "Flight", "Bumblebee"]
    songs = []
    for i in range(1, count + 1):
        title = " ".join(words[(i * 7 + k) % len(words)] for k in range(1 + i % 5))
        songs.append(f"{('TUNE' + str(i))[:8]:<8}     {title[:30]}")
    return songs


def data_file_bytes(songs):
    return "".join(s + "\r\n" for s in songs).encode()


def text_file_bytes(songs):
    return "".join(s + "\n" for s in songs).encode()


def find_peer(name):
    """The peer program's path, installed with apt-get when run as root;
    None when it is absent."""
    found = shutil.which(name)
    if found is None and os.geteuid() == 0:
        subprocess.run(["apt-get", "-o", "DPkg::Lock::Timeout=600", "install", "-y", name],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        found = shutil.which(name)
    return found


def by_turns(rounds, runners):
    """Runs each of `runners` (name -> function giving one sample) once a
    round, the order turned every round; gives name -> samples."""
    names = list(runners)
    samples = {name: [] for name in names}
    for r in range(rounds):
        shift = r % len(names)
        for name in names[shift:] + names[:shift]:
            samples[name].append(runners[name]())
    return samples


class Spread:
    """Median, min and max of repeated samples."""

    def __init__(self, samples):
        self.samples = list(samples)
        self.median = statistics.median(self.samples)
        self.min, self.max = min(self.samples), max(self.samples)

    def text(self, scale=1.0, unit="", digits=0):
        def f(v):
            return f"{v * scale:,.{digits}f}"
        if self.min == self.max:
            return f"{f(self.median)}{unit}"
        return f"{f(self.median)}{unit} ({f(self.min)}-{f(self.max)})"


class Table:
    """Rows of figure | tunewright | nano | vim | goal | met?, printed at once
    so that the columns line up. A cell is text; None prints as "-"."""

    HEAD = ("figure", "tunewright", "nano", "vim", "goal", "met?")

    def __init__(self, title):
        self.title, self.rows = title, []

    def row(self, figure, ours, nano=None, vim=None, goal="", met=None):
        verdict = "-" if met is None else ("yes" if met else "NO")
        self.rows.append((figure, ours, nano or "-", vim or "-", goal, verdict))

    def print(self):
        widths = [max(len(r[i]) for r in (self.HEAD, *self.rows)) for i in range(len(self.HEAD))]
        print(self.title)
        for r in (self.HEAD, *self.rows):
            print("  " + " | ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
        print()
