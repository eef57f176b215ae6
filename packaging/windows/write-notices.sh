#!/usr/bin/env bash
# Writes the notices of everything a static link put into ORVANE2.exe, on
# standard output: the pieces the linker took (read from its map, so the
# list follows the link, not a guess) grouped by the project they come
# from, each group with its licence text, taken from freeglut's source and
# from the Debian packages' copyright files on this machine.
#
#   packaging/windows/write-notices.sh LINK_MAP FREEGLUT_SOURCE_DIR
set -euo pipefail

map=$1
freeglut_source=$2
mingw_copyright=/usr/share/doc/mingw-w64-x86-64-dev/copyright
gcc_copyright=/usr/share/doc/gcc-mingw-w64-base/copyright

pieces=$("$(dirname "$0")/linked-pieces.sh" "$map")
[ -n "$pieces" ] || { echo "write-notices: no linked pieces found in $map" >&2; exit 1; }

freeglut=() mingw=() gcc=()
while read -r piece; do
  name=$(basename "$piece")
  case "$piece" in
    */libfreeglut_static.a) freeglut+=("$name") ;;
    # The C runtime's start-up and helpers, and the import libraries for
    # Windows' own DLLs, all made by the MinGW-w64 project.
    /usr/x86_64-w64-mingw32/lib/* | /usr/lib/gcc/x86_64-w64-mingw32/*/../../../../x86_64-w64-mingw32/lib/*) mingw+=("$name") ;;
    /usr/lib/gcc/x86_64-w64-mingw32/*) gcc+=("$name") ;;
    *) echo "write-notices: no licence known for $piece; add its notice here" >&2; exit 1 ;;
  esac
done <<<"$pieces"

section() {
  local title=$1
  shift
  printf '\n\n%s\n%s\n\nLinked in: %s\n\n' "$title" "$(printf '%*s' "${#title}" '' | tr ' ' '-')" "$*"
}

for file in "$freeglut_source/COPYING" "$mingw_copyright" "$gcc_copyright"; do
  [ -s "$file" ] || { echo "write-notices: $file is missing" >&2; exit 1; }
done

cat <<'HEAD'
Notices for ORVANE2.exe
=======================

ORVANE2.exe is one file: parts of the libraries below are linked into it.
Each section lists the pieces the link took from one project ("Linked in")
and the licence under which that project distributes them.
HEAD

if [ ${#freeglut[@]} -gt 0 ]; then
  section "freeglut, the window toolkit" "${freeglut[@]}"
  cat "$freeglut_source/COPYING"
fi

if [ ${#mingw[@]} -gt 0 ]; then
  section "MinGW-w64, the C runtime's start-up and Windows' import libraries" "${mingw[@]}"
  echo "As Debian's package mingw-w64-x86-64-dev gives it:"
  echo
  cat "$mingw_copyright"
fi

if [ ${#gcc[@]} -gt 0 ]; then
  section "GCC's runtime library" "${gcc[@]}"
  # Which libraries the exception covers, and the exception itself.
  exception=$(awk '/^The following runtime libraries are licensed/ { on = 1; list = 1 }
                   list && /^ - / { listed = 1 }
                   list && listed && /^$/ { print; on = list = 0 }
                   /^GCC RUNTIME LIBRARY EXCEPTION/ { on = 1 }
                   on && /^libquadmath/ { on = 0 }
                   on' "$gcc_copyright")
  case "$exception" in
    *"Grant of Additional Permission"*) ;;
    *) echo "write-notices: the GCC Runtime Library Exception was not found in $gcc_copyright" >&2; exit 1 ;;
  esac
  echo "As Debian's package gcc-mingw-w64-base gives it:"
  echo
  echo "$exception"
  echo
  echo "The GNU General Public License, version 3, that the exception adds to is"
  echo "at https://www.gnu.org/licenses/gpl-3.0.txt."
fi
