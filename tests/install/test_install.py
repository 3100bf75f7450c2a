"""`make install` and `make uninstall` of a build, and the installed program.

    python3 test_install.py SOURCE_DIR BUILD_DIR PROJECT_VERSION

Installs with the Makefile's install target into a scratch prefix (without
building again), checks that the binary is stripped, runs the installed
program over a table of command lines, checks that --help, the manual's
OPTIONS and the README name the same options, that the program, the manual,
the change log and the package give the version of CHANGELOG.md, and that
`make uninstall` leaves no file behind, also when the build tree is gone.
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = BUILD = VERSION = None

USAGE = ("usage: tunewright [--dosbox[=CONF]] [-d L=DIR]... [-s auto|device|bell|off]\n"
         "                  [--ascii] [-h] [-V] [--]\n"
         "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --list [--json] | --check\n"
         "                  | --fix | --sort=file|title | --missing [--] [FILE]\n"
         "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --new-from=DIR [--replace]\n"
         "                  [--] [FILE]\n"
         "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --drives\n")


def make(*args, build=None):
    # Run from ctest under make test: the outer make's job server is not ours.
    env = {k: v for k, v in os.environ.items() if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    return subprocess.run(["make", "--no-print-directory", "-C", SOURCE, f"BUILD={build or BUILD}",
                           *args],
                          capture_output=True, text=True, env=env)


def option_names(lines):
    """The options named in `lines`: -x, --long and a bare --."""
    names = set()
    for line in lines:
        names.update(re.findall(r"(?<![\w-])(--[a-z]+(?:-[a-z]+)*|-[a-zA-Z]|--)(?![\w-])", line))
    return names


def sound_modes(text):
    m = re.search(r"\[-s\s+([a-z|]+)\]", text)
    return set(m.group(1).split("|")) if m else set()


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="tw-install-")
        cls.prefix = os.path.join(cls.scratch, "prefix")
        # -o build: install what the build made, without building again.
        r = make("-o", "build", "install", f"PREFIX={cls.prefix}")
        if r.returncode != 0:
            raise AssertionError(f"make install failed:\n{r.stdout}{r.stderr}")
        cls.program = os.path.join(cls.prefix, "bin", "tunewright")
        cls.manual = os.path.join(cls.prefix, "share", "man", "man1", "tunewright.1.gz")
        env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
        m = subprocess.run(["man", "--warnings", "-l", cls.manual],
                           capture_output=True, text=True, env=env)
        cls.man_text, cls.man_warnings, cls.man_status = m.stdout, m.stderr, m.returncode

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def run_program(self, *args, env=None):
        return subprocess.run([self.program, *args], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=10, env=env)

    def man_section(self, name):
        m = re.search(rf"(?ms)^{name}$(.*?)^\S", self.man_text)
        self.assertIsNotNone(m, f"no {name} in the manual")
        return m.group(1)

    def test_the_installed_binary_is_stripped(self):
        r = subprocess.run(["readelf", "-S", "-W", self.program], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stderr)
        sections = set(re.findall(r"\]\s+(\.\S+)", r.stdout))
        self.assertIn(".text", sections)
        self.assertFalse(sections & {".symtab", ".debug_info", ".comment", ".note"}, sections)

    def test_command_lines(self):
        help_text = self.run_program("--help").stdout
        version_text = self.run_program("--version").stdout
        # A sound device that cannot exist: an ALSA configuration without one.
        no_device = dict(os.environ, ALSA_CONFIG_PATH=os.devnull)
        cases = [
            # arguments, environment, status, standard output, standard error
            (["-h"], None, 0, help_text, ""),
            (["-h", "--"], None, 0, help_text, ""),
            (["-V"], None, 0, version_text, ""),
            (["-V", "--help"], None, 0, help_text, ""),
            (["--", "-h"], None, 2, "", "tunewright: extra operand '-h'\n" + USAGE),
            (["JUKEBOX.DAT"], None, 2, "", "tunewright: extra operand 'JUKEBOX.DAT'\n" + USAGE),
            (["--list", "A.DAT", "B.DAT"], None, 2, "",
             "tunewright: extra operand 'B.DAT'\n" + USAGE),
            (["--json"], None, 2, "", "tunewright: --json goes with --list\n" + USAGE),
            (["-x"], None, 2, "", "tunewright: invalid option -- 'x'\n" + USAGE),
            (["--verbose"], None, 2, "", "tunewright: unrecognized option '--verbose'\n" + USAGE),
            (["--help=me"], None, 2, "",
             "tunewright: option '--help' doesn't allow an argument\n" + USAGE),
            (["-d"], None, 2, "", "tunewright: option requires an argument -- 'd'\n" + USAGE),
            (["--sound"], None, 2, "",
             "tunewright: option '--sound' requires an argument\n" + USAGE),
            (["-s", "loud"], None, 2, "",
             "tunewright: --sound wants auto, device, bell or off: \"loud\"\n" + USAGE),
        ]
        for args, env, status, out, err in cases:
            with self.subTest(args=args):
                r = self.run_program(*args, env=env)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertEqual(r.stdout, out)
                if isinstance(err, str):
                    self.assertEqual(r.stderr, err)
                else:
                    self.assertRegex(r.stderr, err)
        # The device is tried once the screen has its terminal.
        master, slave = os.openpty()
        self.addCleanup(os.close, master)
        r = subprocess.run([self.program, "--sound", "device"], stdin=slave, stdout=slave,
                           stderr=subprocess.PIPE, text=True, timeout=10, env=no_device)
        os.close(slave)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertRegex(r.stderr, r"^tunewright: cannot open the audio device: .+\n$")
        self.assertTrue(help_text.startswith(USAGE))
        self.assertRegex(help_text.splitlines()[-1], r"\bman tunewright$")
        lines = version_text.splitlines()
        self.assertEqual(lines[0], f"tunewright {VERSION}")
        self.assertRegex(lines[1], r"^Copyright \(C\) \d{4} the Tunewright developers\.$")
        self.assertRegex(lines[2], r"^License MIT\b")

    def test_help_manual_and_readme_name_the_same_options(self):
        help_text = self.run_program("--help").stdout
        in_help = option_names(re.split(r"\s{2,}", line.strip())[0]
                               for line in help_text.splitlines() if line.startswith("  -"))
        in_manual = option_names(line for line in self.man_section("OPTIONS").splitlines()
                                 if re.match(r"^ {7}-", line))
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read().split("\n## Command line\n", 1)[1].split("\n## ", 1)[0]
        in_readme = option_names(line for line in readme.splitlines() if line.startswith("- `"))
        self.assertEqual(in_help, {"-d", "--drive", "-s", "--sound", "-h", "--help",
                                   "-V", "--version", "--", "--list", "--json", "--check",
                                   "--fix", "--dosbox", "--drives", "--sort", "--missing",
                                   "--new-from", "--replace", "--ascii"})
        self.assertEqual(in_manual, in_help)
        self.assertEqual(in_readme, in_help)
        self.assertEqual(sound_modes(self.man_section("SYNOPSIS")), sound_modes(help_text))
        self.assertEqual(sound_modes(help_text), {"auto", "device", "bell", "off"})

    def test_manual_formats_cleanly_in_the_usual_order(self):
        self.assertEqual(self.man_status, 0, self.man_warnings)
        self.assertEqual(self.man_warnings, "")
        headings = re.findall(r"(?m)^([A-Z][A-Z ]+)$", self.man_text)
        order = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT",
                 "FILES", "DIAGNOSTICS", "BUGS", "SEE ALSO"]
        self.assertEqual([h for h in headings if h in order], order)
        self.assertIn(f"Tunewright {VERSION}", self.man_text)
        for status in ("0", "1", "2", "128+N"):
            self.assertRegex(self.man_section("EXIT STATUS"), rf"(?m)^ {{7}}{re.escape(status)}\s")

    def test_the_manuals_json_example_is_what_the_program_prints(self):
        m = re.search(r"(?s)For a data file of the two lines\n\n(.*?)\n\n.*?"
                      r"holds the array below.*?\n\n(.*?\n {14}\])\n", self.man_text)
        self.assertIsNotNone(m, "no --list --json example in the manual")
        data = os.path.join(self.scratch, "EXAMPLE.DAT")
        with open(data, "w", encoding="ascii", newline="") as f:
            f.write("".join(line[14:] + "\r\n" for line in m.group(1).splitlines()))
        r = self.run_program("--list", "--json", data)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout), json.loads(m.group(2)))
        self.assertEqual(len(r.stdout.splitlines()), 2 + len(json.loads(r.stdout)))

    def test_every_place_gives_the_version_of_the_change_log(self):
        with open(os.path.join(SOURCE, "CHANGELOG.md"), encoding="utf-8") as f:
            version, date = re.search(r"(?m)^## (\S+) \((\S+)\)$", f.read()).groups()
        self.assertEqual(VERSION, version)
        self.assertEqual(self.run_program("--version").stdout.splitlines()[0],
                         f"tunewright {version}")
        self.assertRegex(self.man_text.rstrip().splitlines()[-1],
                         rf"^Tunewright {re.escape(version)} +{date} +TUNEWRIGHT\(1\)$")
        changelog = os.path.join(self.prefix, "share", "doc", "tunewright", "changelog.gz")
        with gzip.open(changelog, "rt", encoding="utf-8") as f:
            self.assertEqual(f.readline(), f"tunewright ({version}) unstable; urgency=medium\n")
        with open(os.path.join(BUILD, "CPackConfig.cmake"), encoding="utf-8") as f:
            self.assertIn(f'set(CPACK_PACKAGE_VERSION "{version}")\n', f.read())

    def test_uninstall_after_clean_leaves_nothing(self):
        # A packager's install: PREFIX=/usr under a DESTDIR.
        stage = os.path.join(self.scratch, "stage")
        where = {"PREFIX": "/usr", "DESTDIR": stage}
        args = [f"{k}={v}" for k, v in where.items()]
        r = make("-o", "build", "install", *args)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        usr = os.path.join(stage, "usr")
        record = os.path.join(usr, "share", "tunewright", "installed-files.txt")
        files = sorted(os.path.relpath(os.path.join(d, f), usr)
                       for d, _, names in os.walk(stage) for f in names)
        installed = ["bin/tunewright", "share/bash-completion/completions/tunewright",
                     "share/doc/tunewright/README.md", "share/doc/tunewright/changelog.gz",
                     "share/doc/tunewright/copyright", "share/doc/tunewright/examples/JUKEBOX.DAT",
                     "share/man/man1/tunewright.1.gz", "share/zsh/vendor-completions/_tunewright"]
        self.assertEqual(files, sorted(installed + ["share/tunewright/installed-files.txt"]))
        with open(record, encoding="utf-8") as f:
            self.assertEqual(sorted(f.read().splitlines()), [os.path.join(usr, n) for n in installed])
        # Installed twice, the record still names each file once.
        r = make("-o", "build", "install", *args)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(record, encoding="utf-8") as f:
            self.assertEqual(len(f.read().splitlines()), len(installed))
        # After `make clean` the build tree is gone: uninstall reads nothing of it.
        gone = os.path.join(self.scratch, "cleaned-build")
        r = make("uninstall", *args, build=gone)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertTrue(r.stdout.rstrip().endswith(f"Removed {record}"), r.stdout)
        left = [os.path.join(d, n) for d, dirs, names in os.walk(stage)
                for n in names + [x for x in dirs if "tunewright" in x]]
        self.assertEqual(left, [])
        r = make("uninstall", *args, build=gone)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertIn("Nothing to uninstall", r.stdout)

if __name__ == "__main__":
    SOURCE, BUILD, VERSION = (os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]),
                              sys.argv[3])
    del sys.argv[1:4]
    unittest.main()
