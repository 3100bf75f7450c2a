#!/usr/bin/env bash
# Removes the files that `make install` wrote, as listed one per line in
# LIST, then the directories of the program's own that are left empty (its
# documents' directory), and at last LIST itself:
#
#   tools/uninstall.sh build/installed-files.txt
set -euo pipefail
list="${1:?usage: $0 LIST}"
if [ ! -f "$list" ]; then
  echo "Nothing to uninstall: $list does not exist (make install writes it)."
  exit 0
fi
own_dirs=()
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
  case "$file" in
    */doc/tunewright/*) own_dirs+=("${file%%/doc/tunewright/*}/doc/tunewright") ;;
  esac
done < "$list"
printf '%s\n' "${own_dirs[@]}" | sort -u | while IFS= read -r dir; do
  if [ -d "$dir" ]; then find "$dir" -depth -type d -empty -delete; fi
done
rm -f -- "$list"
