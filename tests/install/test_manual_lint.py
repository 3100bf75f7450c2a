"""The manual page passes mandoc's and groff's checks.

    python3 test_manual_lint.py doc/tunewright.1

`mandoc -T lint -W warning` and `groff -man -ww -z` must print nothing. As
root, a missing mandoc is installed; otherwise the test is skipped (status
77) with the reason.
"""

import os
import shutil
import subprocess
import sys

SKIPPED = 77


def have_mandoc():
    if shutil.which("mandoc"):
        return True
    if os.geteuid() != 0:
        print("skipped: mandoc is not installed (apt-get install mandoc)")
        return False
    print("installing mandoc")
    apt = ["apt-get", "-o", "DPkg::Lock::Timeout=600"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(apt + ["install", "-y", "-qq", "mandoc"], env=env).returncode != 0:
        subprocess.run(apt + ["update", "-qq"], env=env, check=True)
        subprocess.run(apt + ["install", "-y", "-qq", "mandoc"], env=env, check=True)
    return True


def main():
    manual = sys.argv[1]
    if not have_mandoc():
        return SKIPPED
    failed = False
    for check in (["mandoc", "-T", "lint", "-W", "warning", manual],
                  ["groff", "-man", "-ww", "-z", manual]):
        r = subprocess.run(check, capture_output=True, text=True)
        if r.returncode != 0 or r.stdout or r.stderr:
            print(f"{' '.join(check)} (status {r.returncode}):\n{r.stdout}{r.stderr}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
