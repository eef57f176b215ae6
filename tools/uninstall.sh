#!/usr/bin/env bash
# Removes what `make install` put under PREFIX: the files that cmake
# --install listed in the build's install manifest, then the program's own
# folder (share/orvane2) when nothing else is left in it. Folders it shares
# with other programs (bin/, share/man/man1/) stay.
#
#   tools/uninstall.sh MANIFEST PREFIX
set -euo pipefail

manifest=$1
prefix=${2%/}

if [ ! -f "$manifest" ]; then
  echo "Nothing to uninstall: $manifest, the list make install writes, is missing."
  echo "Run make install PREFIX=$prefix first (it installs the same files again), then make uninstall PREFIX=$prefix."
  exit 1
fi

# Refuse the whole list when any file lies outside PREFIX: it was installed
# elsewhere, and only that prefix's uninstall may remove it.
# cmake ends the manifest's last line without a line feed.
while IFS= read -r file || [ -n "$file" ]; do
  case "$file" in
    "$prefix"/*) ;;
    *) echo "$manifest lists $file, which is not under $prefix/: make install ran with another PREFIX."
       exit 1 ;;
  esac
done <"$manifest"

removed=0
own_folders=()
while IFS= read -r file || [ -n "$file" ]; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f "$file"
    echo "removed $file"
    removed=$((removed + 1))
  fi
  folder=$(dirname "$file")
  [ "$(basename "$folder")" != orvane2 ] || own_folders+=("$folder")
done <"$manifest"
for folder in "${own_folders[@]}"; do
  rmdir "$folder" 2>/dev/null || true
done
rm -f "$manifest"
[ "$removed" -gt 0 ] || echo "Nothing to remove under $prefix/: it was removed already."
