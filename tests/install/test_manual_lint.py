"""The manual page passes mandoc's and groff's checks and fits 80 columns.

    python3 test_manual_lint.py build/tunewright.1

`mandoc -T lint -W all` (style hints too, such as a source line longer than
80 bytes) and `groff -man -ww -z` must print nothing, and no line of the page
as man formats it for 80 columns may be longer. Without mandoc the test is
skipped (status 77) with the reason.
"""

import os
import shutil
import subprocess
import sys

SKIPPED = 77


def main():
    manual = sys.argv[1]
    if not shutil.which("mandoc"):
        print("skipped: mandoc is not installed (apt-get install mandoc)")
        return SKIPPED
    failed = False
    for check in (["mandoc", "-T", "lint", "-W", "all", manual],
                  ["groff", "-man", "-ww", "-z", manual]):
        r = subprocess.run(check, capture_output=True, text=True)
        if r.returncode != 0 or r.stdout or r.stderr:
            print(f"{' '.join(check)} (status {r.returncode}):\n{r.stdout}{r.stderr}")
            failed = True
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    r = subprocess.run(["man", "-l", manual], capture_output=True, text=True, env=env)
    long_lines = [line for line in r.stdout.splitlines() if len(line) > 80]
    if r.returncode != 0 or not r.stdout or long_lines:
        print(f"man -l {manual} at 80 columns (status {r.returncode}):\n{r.stderr}"
              + "".join(f"{len(line)}: {line}\n" for line in long_lines))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
