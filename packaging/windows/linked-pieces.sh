#!/usr/bin/env bash
# The pieces a static link put into ORVANE2.exe, read from the linker's
# map: the archives it took members from and the objects it loaded whole,
# one absolute path a line, sorted. Relative paths are the program's own,
# built in its build folder, and are left out.
#
#   packaging/windows/linked-pieces.sh LINK_MAP
set -euo pipefail

map=$1
[ -r "$map" ] || { echo "linked-pieces: cannot read $map" >&2; exit 1; }
{
  awk '/^Archive member included/ { on = 1; next }
       /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { on = 0 }
       on && /^\// { sub(/\(.*/, ""); print }' "$map"
  awk '$1 == "LOAD" && $2 ~ /^\/.*\.o$/ { print $2 }' "$map"
} | LC_ALL=C sort -u
