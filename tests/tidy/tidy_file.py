"""clang-tidy over one file of the build, or over a group of files read as
one unit, as one step of the build's `tidy` target:

    python3 tidy_file.py CLANG_TIDY BUILD_DIR CONFIG STAMP SOURCE...

Runs CLANG_TIDY on SOURCE with the compile command of BUILD_DIR's
compile_commands.json. Several SOURCEs (test files of one program, which
share their flags) are checked together: one unit that includes them all,
so that the system headers they share are matched once and not once per
file. Such a unit that finds anything is checked again file by file, and
only those runs' findings count, so a group reports just what its files
report alone; a group that fails while its files pass alone (two files
defining the same helper) says so and passes.

When it finds nothing, STAMP is written, and beside it STAMP.d, which names
every file the run read (from the compiler's -H list), so that Ninja runs
the step again only once one of them has changed. Any finding fails the
step and is printed. A run that takes longer than TIMEOUT_S is a check that
runs away: the step fails and says so.
"""

import json
import os
import platform
import re
import shlex
import subprocess
import sys

# One file takes a few seconds on one core, a group some more; this bound
# holds on a small, busy machine and still stops a runaway check.
TIMEOUT_S = 300

HEADER_LINE = re.compile(r"^\.+ (.*)$")
# A precompiled header is in the compiler's own format: clang-tidy goes
# without it, as each file includes what it needs.
PCH_HEADER = re.compile(r"/cmake_pch\.hxx(\.pch|\.gch)?$")
PCH_OPTIONS = ("-include", "-include-pch", "-Xclang")


def depfile_path(path):
    return path.replace("\\", "\\\\").replace(" ", "\\ ").replace("#", "\\#").replace("$", "$$")


def compile_database(build_dir, source, unit, db_dir):
    """A compile_commands.json in db_dir that checks unit with source's flags."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entry = next(e for e in json.load(f) if os.path.normpath(e["file"]) == source)
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    kept = []
    for a in args:
        if PCH_HEADER.search(a):
            while kept and kept[-1] in PCH_OPTIONS:
                kept.pop()
        elif a != "-Winvalid-pch":
            kept.append(unit if a in (entry["file"], source) else a)
    os.makedirs(db_dir, exist_ok=True)
    with open(os.path.join(db_dir, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump([{"directory": entry["directory"], "file": unit, "arguments": kept}], f)


def run_tidy(clang_tidy, config, db_dir, unit):
    """(passed, headers read, output) of one run of clang-tidy."""
    try:
        # Without address randomisation: clang-tidy 16 now and then runs for
        # minutes on a file it otherwise checks in seconds, depending on
        # where its data happens to lie; at fixed addresses every run of a
        # file takes the same path.
        r = subprocess.run(["setarch", platform.machine(), "--addr-no-randomize",
                            clang_tidy, "-p", db_dir, f"--config-file={config}", "--quiet",
                            "--extra-arg=-H", unit],
                           capture_output=True, text=True, timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        return False, [], f"clang-tidy: {unit}: no answer within {TIMEOUT_S} s\n"
    headers = []
    messages = []
    for line in r.stderr.splitlines():
        m = HEADER_LINE.match(line)
        if m:
            headers.append(os.path.normpath(m.group(1)))
        elif not re.fullmatch(r"\d+ warnings? (and \d+ errors? )?generated\.", line):
            messages.append(line)
    passed = r.returncode == 0 and not r.stdout.strip()
    return passed, headers, r.stdout + "\n".join(messages) + "\n"


def main():
    clang_tidy, build_dir, config, stamp = sys.argv[1:5]
    sources = [os.path.normpath(s) for s in sys.argv[5:]]
    for old in (stamp, stamp + ".d"):
        if os.path.exists(old):
            os.remove(old)
    db_dir = stamp + ".db"
    if len(sources) == 1:
        unit = sources[0]
    else:
        unit = stamp + ".cpp"
        with open(unit, "w", encoding="utf-8") as f:
            f.writelines(f'#include "{s}"  // NOLINT(bugprone-suspicious-include)\n'
                         for s in sources)
    compile_database(build_dir, sources[0], unit, db_dir)
    passed, headers, output = run_tidy(clang_tidy, config, db_dir, unit)
    if not passed and len(sources) > 1:
        headers = []
        failed = []
        for s in sources:
            compile_database(build_dir, s, s, db_dir)
            ok, read, out = run_tidy(clang_tidy, config, db_dir, s)
            headers += read
            if not ok:
                failed.append(s)
                sys.stderr.write(out)
                print(f"clang-tidy: findings in {s}", file=sys.stderr)
        if failed:
            return 1
        print(f"clang-tidy: {', '.join(sources)} do not read as one unit (checked one by one, "
              f"which takes longer); the first lines of the unit's run:\n"
              + "\n".join(output.splitlines()[:6]), file=sys.stderr)
        passed = True
    if not passed:
        sys.stderr.write(output)
        print(f"clang-tidy: findings in {sources[0]}", file=sys.stderr)
        return 1
    deps = " \\\n  ".join(depfile_path(p) for p in [*sources, *dict.fromkeys(headers)])
    with open(stamp + ".d", "w", encoding="utf-8") as f:
        f.write(f"{depfile_path(stamp)}: \\\n  {deps}\n")
    with open(stamp, "w", encoding="utf-8"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
