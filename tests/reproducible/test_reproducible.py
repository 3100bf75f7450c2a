"""The same commit built in another directory gives the same program, byte
for byte, and the program names no directory of the build machine.

    python3 test_reproducible.py SOURCE_DIR BUILD_DIR PROGRAM CMAKE_ARG...

Copies the tree to a scratch directory under BUILD_DIR (a path of another
length), configures it with the CMAKE_ARGs of BUILD_DIR, builds the target
tunewright there, and compares the two programs as built (not stripped, with
their build IDs).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = BUILD = PROGRAM = None
CMAKE_ARGS = []


class ReproducibleBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="reproducible-elsewhere-", dir=BUILD)
        cls.copy = os.path.join(cls.scratch, "tunewright-copy")
        build_names = {os.path.basename(os.path.normpath(BUILD)), ".git"}
        shutil.copytree(SOURCE, cls.copy, symlinks=True,
                        ignore=lambda d, names: [n for n in names if os.path.samefile(d, SOURCE)
                                                 and (n in build_names or n.startswith("build"))])
        tree = os.path.join(cls.copy, "build")
        for cmd in (["cmake", "-S", cls.copy, "-B", tree, "-G", "Ninja", "-DBUILD_TESTING=OFF",
                     *CMAKE_ARGS],
                    ["cmake", "--build", tree, "--target", "tunewright"]):
            r = subprocess.run(cmd, capture_output=True, text=True)
            if r.returncode != 0:
                shutil.rmtree(cls.scratch, ignore_errors=True)
                raise AssertionError(f"{' '.join(cmd)} failed:\n{r.stdout}{r.stderr}")
        cls.other = os.path.join(tree, "tunewright")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_the_program_names_no_directory_of_the_build(self):
        with open(PROGRAM, "rb") as f:
            data = f.read()
        for d in (SOURCE, BUILD):
            self.assertNotIn(os.path.realpath(d).encode(), data)
            self.assertNotIn(os.path.abspath(d).encode(), data)

    def test_both_builds_give_the_same_bytes(self):
        with open(PROGRAM, "rb") as a, open(self.other, "rb") as b:
            same = a.read() == b.read()
        self.assertTrue(same, f"{PROGRAM} and {self.other} differ")


if __name__ == "__main__":
    SOURCE, BUILD, PROGRAM = (os.path.abspath(p) for p in sys.argv[1:4])
    CMAKE_ARGS = sys.argv[4:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
