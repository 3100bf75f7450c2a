"""`cmake --install` of a build directory: the program and its manual page.

    python3 test_install.py CMAKE BUILD_DIR PROJECT_VERSION

Installs into a scratch prefix, runs the installed program's --version and
--help, formats the installed manual with man(1) and checks that the manual
and --help name the same options and sound modes, and the same version.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = BUILD = VERSION = None


def options(text):
    return set(re.findall(r"--[a-z]+", text))


def sound_modes(text):
    m = re.search(r"--sound\s+([a-z|]+)", text)
    return set(m.group(1).split("|")) if m else set()


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="tw-install-")
        r = subprocess.run([CMAKE, "--install", BUILD, "--prefix", cls.prefix],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{r.stdout}{r.stderr}")
        cls.program = os.path.join(cls.prefix, "bin", "tunewright")
        cls.manual = os.path.join(cls.prefix, "share", "man", "man1", "tunewright.1.gz")
        env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
        m = subprocess.run(["man", "--warnings", "-l", cls.manual],
                           capture_output=True, text=True, env=env)
        cls.man_text, cls.man_warnings, cls.man_status = m.stdout, m.stderr, m.returncode

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def run_program(self, *args):
        return subprocess.run([self.program, *args], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, timeout=10)

    def test_installed_program_runs_and_knows_its_version(self):
        r = self.run_program("--version")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.strip(), f"tunewright {VERSION}")

    def test_manual_formats_without_warnings(self):
        self.assertEqual(self.man_status, 0, self.man_warnings)
        self.assertEqual(self.man_warnings, "")
        for section in ("SYNOPSIS", "OPTIONS", "DRIVES", "SOUND", "SCREENS AND KEYS",
                        "DATA FILE FORMAT", "UNSAVED CHANGES", "EXIT STATUS"):
            self.assertRegex(self.man_text, rf"(?m)^{section}$")
        self.assertIn(f"Tunewright {VERSION}", self.man_text)

    def test_manual_and_help_name_the_same_options(self):
        r = self.run_program("--help")
        self.assertEqual(r.returncode, 0, r.stderr)
        synopsis = self.man_text.split("SYNOPSIS", 1)[1].split("DESCRIPTION", 1)[0]
        self.assertEqual(options(synopsis), options(r.stdout))
        self.assertEqual(sound_modes(synopsis), sound_modes(r.stdout))
        self.assertEqual(sound_modes(r.stdout), {"auto", "device", "bell", "off"})


if __name__ == "__main__":
    CMAKE, BUILD, VERSION = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    del sys.argv[1:4]
    unittest.main()
