"""clang-tidy over one file of the build, as one step of the build's `tidy`
target:

    python3 tidy_file.py CLANG_TIDY BUILD_DIR SOURCE STAMP

Runs CLANG_TIDY on SOURCE with the compile command of BUILD_DIR's
compile_commands.json. When it finds nothing, STAMP is written, and beside it
STAMP.d, which names every file the run read (from the compiler's -H list),
so that Ninja runs the file again only once one of them has changed. Any
finding fails the step and is printed. A file that takes longer than
TIMEOUT_S is a check that runs away: the step fails and says so.
"""

import os
import platform
import re
import subprocess
import sys

# One file takes a few seconds on one core; this bound holds on a small,
# busy machine and still stops a runaway check.
TIMEOUT_S = 300

HEADER_LINE = re.compile(r"^\.+ (.*)$")


def depfile_path(path):
    return path.replace("\\", "\\\\").replace(" ", "\\ ").replace("#", "\\#").replace("$", "$$")


def main():
    clang_tidy, build_dir, source, stamp = sys.argv[1:5]
    for old in (stamp, stamp + ".d"):
        if os.path.exists(old):
            os.remove(old)
    try:
        # Without address randomisation: clang-tidy 16 now and then runs for
        # minutes on a file it otherwise checks in seconds, depending on
        # where its data happens to lie; at fixed addresses every run of a
        # file takes the same path.
        r = subprocess.run(["setarch", platform.machine(), "--addr-no-randomize",
                            clang_tidy, "-p", build_dir, "--quiet", "--extra-arg=-H", source],
                           capture_output=True, text=True, timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        print(f"clang-tidy: {source}: no answer within {TIMEOUT_S} s", file=sys.stderr)
        return 1
    headers = []
    messages = []
    for line in r.stderr.splitlines():
        m = HEADER_LINE.match(line)
        if m:
            headers.append(os.path.normpath(m.group(1)))
        elif not re.fullmatch(r"\d+ warnings? (and \d+ errors? )?generated\.", line):
            messages.append(line)
    if r.returncode != 0 or r.stdout.strip():
        sys.stdout.write(r.stdout)
        sys.stderr.write("\n".join(messages) + "\n")
        print(f"clang-tidy: findings in {source}", file=sys.stderr)
        return 1
    deps = " \\\n  ".join(depfile_path(p) for p in [source, *dict.fromkeys(headers)])
    with open(stamp + ".d", "w", encoding="utf-8") as f:
        f.write(f"{depfile_path(stamp)}: \\\n  {deps}\n")
    with open(stamp, "w", encoding="utf-8"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
