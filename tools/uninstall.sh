#!/usr/bin/env bash
# Removes the files that `make install` wrote, as listed one per line in
# LIST (PREFIX/share/tunewright/installed-files.txt, DESTDIR in front), LIST
# itself last, and then the directories of the program's own inside the
# prefix (named tunewright: its documents' and the one LIST is in) that are
# left empty:
#
#   tools/uninstall.sh /usr/local/share/tunewright/installed-files.txt
set -euo pipefail
list="${1:?usage: $0 LIST}"
if [ ! -f "$list" ]; then
  echo "Nothing to uninstall: $list does not exist (make install writes it)."
  exit 0
fi
record_dir="$(dirname -- "$list")"
prefix="${record_dir%/share/tunewright}"
own_dirs=("$record_dir")
while IFS= read -r file; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "Removed $file"
  fi
  inside="${file#"$prefix"/}"
  case "$inside" in
    "$file") ;;
    tunewright/* | */tunewright/*)
      own_dirs+=("$prefix/${inside%%tunewright/*}tunewright") ;;
  esac
done < "$list"
rm -f -- "$list"
echo "Removed $list"
printf '%s\n' "${own_dirs[@]}" | sort -u | while IFS= read -r dir; do
  if [ -d "$dir" ]; then find "$dir" -depth -type d -empty -delete; fi
done
