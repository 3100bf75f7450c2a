"""The shell completion: the bash function driven as bash's completion calls
it, and the zsh function parsed.

    python3 test_completion.py SOURCE_DIR PROGRAM [BashCompletionTest|ZshCompletionTest]

Each case sets COMP_WORDS, COMP_CWORD and COMP_LINE the way bash splits the
typed line (at "=" among others), calls _tunewright in a scratch directory
and compares COMPREPLY and the compopt options it asked for. The options
offered are checked against the program's --help.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = PROGRAM = None

# compopt works only while readline completes; here it notes what was asked.
DRIVER = r"""
source "$1"
line=$2 COMP_WORDBREAKS=$3
shift 3
asked=
compopt() { asked+="$*;"; }
COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMP_LINE=$line COMP_POINT=${#line}
_tunewright
printf '%s\n' "compopt:$asked" "${COMPREPLY[@]}"
"""

DEFAULT_BREAKS = "\"'><=;|&(:"
LETTERS = [chr(c) + "=" for c in range(ord("A"), ord("Z") + 1)]


def typed_line(words):
    """The line bash split into `words`: "=" and ":" stand between their
    neighbours without spaces."""
    line = words[0]
    for before, word in zip(words, words[1:]):
        line += word if word in ("=", ":") or before in ("=", ":") else " " + word
    return line


class BashCompletionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="tw-completion-")
        os.makedirs(os.path.join(cls.scratch, "dos", "ONDIX"))
        for name in ("floppy.img", "two words.dat", os.path.join("dos", "JUKEBOX.DAT")):
            open(os.path.join(cls.scratch, name), "w").close()
        os.mkfifo(os.path.join(cls.scratch, "fifo"))
        cls.script = os.path.join(SOURCE, "completion", "tunewright.bash")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def complete(self, words, line=None, breaks=DEFAULT_BREAKS):
        """The replies in the order given, and the compopt options asked."""
        line = typed_line(words) if line is None else line
        r = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash", self.script,
                            line, breaks, *words],
                           capture_output=True, text=True, cwd=self.scratch, timeout=10,
                           env={"PATH": os.environ["PATH"], "HOME": self.scratch})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr, "")
        first, *replies = r.stdout.splitlines()
        return replies, first.removeprefix("compopt:")

    def test_what_is_offered(self):
        every_option = self.complete(["tunewright", "-"])[0]
        cases = [
            # words as bash splits them, the replies, compopt's options
            (["tunewright", "--so"], ["--sound", "--sort="], "-o nospace;"),
            (["tunewright", "--sort", "=", "t"], ["title"], ""),
            (["tunewright", "--sort", "="], ["file", "title"], ""),
            (["tunewright", "--sort", ""], ["file", "title"], ""),
            (["tunewright", "-s", ""], ["auto", "device", "bell", "off"], ""),
            (["tunewright", "--sound", "=", "b"], ["bell"], ""),
            (["tunewright", "--sound", "loud"], [], ""),
            # --drive: a letter with its "=", then directories and regular files
            (["tunewright", "-d", ""], LETTERS, "-o nospace;"),
            (["tunewright", "--drive", "c"], ["c="], "-o nospace;"),
            (["tunewright", "-d", "C", "="], ["dos", "floppy.img", "two words.dat"],
             "-o filenames;"),
            (["tunewright", "-d", "C", "=", "f"], ["floppy.img"], "-o filenames;"),
            (["tunewright", "--drive", "=", "A", "=", "d"], ["dos"], "-o filenames;"),
            (["tunewright", "-d", "C", "=", "~/f"], ["~/floppy.img"], "-o filenames;"),
            (["tunewright", "-d", "CD"], [], ""),
            # the playlist commands' FILE, once, and --dosbox's CONF
            (["tunewright", "--list", "dos/"], ["dos/JUKEBOX.DAT", "dos/ONDIX"], "-o filenames;"),
            (["tunewright", "--sort=title", "t"], ["two words.dat"], "-o filenames;"),
            (["tunewright", "-d", "C=dos", "--check", "--", "f"], ["fifo", "floppy.img"],
             "-o filenames;"),
            (["tunewright", "--list", "a.dat", ""], [], ""),
            (["tunewright", "--list", "a.dat", "-"], [], ""),
            (["tunewright", "--dosbox", "=", "t"], ["two words.dat"], "-o filenames;"),
            (["tunewright", "--new-from", "=", ""], ["dos"], "-o filenames;"),
            (["tunewright", "--new-from", "dos/"], ["dos/ONDIX"], "-o filenames;"),
            # without a command no operand is taken; an empty word gets the options
            (["tunewright", "f"], [], ""),
            (["tunewright", "-d", "C=dos", ""], every_option, "-o nospace;"),
            (["tunewright", "--", "-"], [], ""),
        ]
        for words, replies, options in cases:
            with self.subTest(words=words):
                got, asked = self.complete(words)
                self.assertEqual(sorted(got), sorted(replies))
                self.assertEqual(asked, options)

    def test_the_options_are_those_of_help(self):
        help_text = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True,
                                   timeout=10, check=True).stdout
        in_help = set()
        for line in help_text.splitlines():
            if line.startswith("  -"):
                in_help.update(re.findall(r"(?<![\w-])(--[a-z-]*|-[a-zA-Z])(?![\w-])",
                                          re.split(r"\s{2,}", line.strip())[0]))
        replies = self.complete(["tunewright", "-"])[0]
        self.assertEqual({r.removesuffix("=") for r in replies}, in_help)
        # Those that want a value in the same word come with their "=".
        self.assertEqual({r for r in replies if r.endswith("=")},
                         {"--dosbox=", "--sort=", "--new-from="})

    def test_words_bash_did_not_split(self):
        # A user whose COMP_WORDBREAKS lacks "=" and ":" gets whole words back.
        breaks = "\"'><;|&("
        for words, replies in [
            (["tunewright", "--sort=f"], ["--sort=file"]),
            (["tunewright", "-d", "C=fl"], ["C=floppy.img"]),
            (["tunewright", "--drive=C=d"], ["--drive=C=dos"]),
        ]:
            with self.subTest(words=words):
                self.assertEqual(self.complete(words, breaks=breaks)[0], replies)

    def test_a_space_after_the_equals_sign_ends_the_word(self):
        # "-d C= dos": "dos" is not the drive's path, and there is no command.
        self.assertEqual(self.complete(["tunewright", "-d", "C", "=", "d"],
                                       line="tunewright -d C= d")[0], [])

    def test_it_is_bound_to_the_command(self):
        r = subprocess.run(["bash", "--norc", "--noprofile", "-c",
                            'source "$1" && complete -p tunewright', "bash", self.script],
                           capture_output=True, text=True, timeout=10)
        self.assertEqual(r.stdout.strip(), "complete -F _tunewright tunewright")


class ZshCompletionTest(unittest.TestCase):
    def test_it_parses(self):
        zsh = shutil.which("zsh")
        if zsh is None:
            raise unittest.SkipTest("zsh is not installed")
        script = os.path.join(SOURCE, "completion", "_tunewright")
        with open(script, encoding="utf-8") as f:
            self.assertEqual(f.readline(), "#compdef tunewright\n")
        r = subprocess.run([zsh, "-n", script], capture_output=True, text=True, timeout=10)
        self.assertEqual((r.returncode, r.stderr), (0, ""))


if __name__ == "__main__":
    SOURCE, PROGRAM = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    del sys.argv[1:3]
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    # Status 77 (skipped) when nothing could be checked.
    sys.exit(77 if len(result.skipped) == result.testsRun else 0)
