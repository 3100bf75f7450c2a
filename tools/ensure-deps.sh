#!/usr/bin/env bash
# Makes sure the Debian packages of the named lists are installed:
#
#   tools/ensure-deps.sh build [test] [lint]
#
# reads tools/<name>-packages.txt for each name. As root it installs the
# missing ones with apt-get, waiting for another apt or dpkg to let go of the
# lock; otherwise it names the command to run.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ $# -eq 0 ]; then
  echo "usage: $0 build|test|lint..." >&2
  exit 2
fi
wanted=()
for list in "$@"; do
  file="$here/$list-packages.txt"
  if [ ! -f "$file" ]; then
    echo "$0: no package list $file" >&2
    exit 2
  fi
  mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/\s\+$//' -e '/^\s*$/d' "$file")
done
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another apt may be running (an unattended upgrade, a second build):
  # wait up to ten minutes for its lock instead of failing at once.
  lock=(-o DPkg::Lock::Timeout=600)
  apt-get "${lock[@]}" update -qq
  apt-get "${lock[@]}" install -y -qq "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
