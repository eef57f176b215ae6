#!/usr/bin/env bash
# Removes what `make install` put under DESTDIR and PREFIX: the files that
# cmake --install listed in the build's install manifest, then the program's
# own folder (share/orvane2) when nothing else is left in it. Folders it
# shares with other programs (bin/, share/man/man1/) stay.
#
#   tools/uninstall.sh MANIFEST DESTINATION_RECORD PREFIX [DESTDIR]
#
# PREFIX and DESTDIR mean what they mean to make install: a relative one is
# taken from the current folder, and DESTDIR goes in front of every path.
# The manifest lists paths without DESTDIR, so make install records where
# the files went (DESTINATION_RECORD), and only that place is uninstalled.
set -euo pipefail

manifest=$1
record=$2
given_prefix=$3
destdir=${4:-}

quoted() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
# PREFIX and DESTDIR as the person typed them, for the hints.
settings="PREFIX=$(quoted "$given_prefix")${destdir:+ DESTDIR=$(quoted "$destdir")}"

prefix=$given_prefix
[ "${prefix#/}" != "$prefix" ] || prefix=$PWD/$prefix
destination=$destdir$prefix
# Every `..` and linked folder resolved; a folder that is gone is taken as
# written.
root=$(realpath -m -- "$destination")
inside=${root%/}/

if [ ! -f "$manifest" ]; then
  echo "Nothing to uninstall from $(quoted "$destination"): $manifest, the list make install writes, is missing."
  exit 0
fi

# Where an entry really is: its folder with every link and `..` resolved,
# and its own name, so that a link among the files is removed itself and
# never the file it points to.
real_location() {
  local path=$destdir$1 name
  name=$(basename -- "$path")
  case "$name" in
    .|..|/) echo "" ;;
    *) echo "$(realpath -m -- "$(dirname -- "$path")")/$name" ;;
  esac
}

# Nothing is removed unless every entry lies inside the destination: an
# entry outside was put there by another install, or added by hand.
# cmake ends the manifest's last line without a line feed.
locations=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  location=$(real_location "$file")
  case "$location" in
    "$inside"?*) locations+=("$location") ;;
    *) echo "Removing nothing: $manifest lists $file, which lies outside $(quoted "$destination") (really ${location:-no file}): make install ran with other settings than $settings, or the list was changed by hand."
       exit 1 ;;
  esac
done <"$manifest"

# The manifest's paths lack DESTDIR: the place make install recorded tells
# a staged install from one on the live system with the same PREFIX.
if [ ! -f "$record" ]; then
  echo "Removing nothing: make install left no record of where it put its files; run make install $settings again, then make uninstall $settings."
  exit 1
fi
recorded=$(cat "$record")
if [ "$(realpath -m -- "$recorded")" != "$root" ]; then
  echo "Removing nothing: make install put its files into $(quoted "$recorded"), not $(quoted "$destination"); run make uninstall with the PREFIX and DESTDIR it had."
  exit 1
fi

removed=0
own_folders=()
for location in "${locations[@]}"; do
  if [ -e "$location" ] || [ -L "$location" ]; then
    rm -f -- "$location"
    echo "removed $location"
    removed=$((removed + 1))
  fi
  folder=$(dirname -- "$location")
  [ "$(basename -- "$folder")" != orvane2 ] || own_folders+=("$folder")
done
for folder in "${own_folders[@]}"; do
  rmdir -- "$folder" 2>/dev/null || true
done
rm -f -- "$manifest" "$record"
[ "$removed" -gt 0 ] || echo "Nothing to remove from $(quoted "$destination"): it was removed already."
