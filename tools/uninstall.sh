#!/usr/bin/env bash
# make uninstall: removes what make install put under DESTDIR and PREFIX,
# as the list it keeps there names it (see tools/install-place.sh), then
# the list and the program's own folder (share/orvane2) when nothing else
# is left in it. Folders it shares with other programs (bin/,
# share/man/man1/) stay.
#
#   tools/uninstall.sh BUILD_DIR PREFIX [DESTDIR]
#
# An install made before make install kept its list in the install has
# its list in BUILD_DIR (install_manifest.txt, and install_destination.txt
# for where it went; moved to earlier_* by a later make install, as cmake
# overwrites the first); that list is used when it names this place.
#
# PREFIX and DESTDIR mean what they mean to make install. Nothing is removed
# unless the whole list is one make install wrote: its own first line, then
# one path a line, each a file inside the destination, reached through no
# `..` and no link that leads out.
set -euo pipefail
# shellcheck source=tools/install-place.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-place.sh"

build=$1
install_place "Removing nothing" "$2" "${3:-}" || exit 1
echo "==> Removing from $place/ what make install put there"

list=$record
old_list=$build/install_manifest.txt
old_place=$build/install_destination.txt
if [ -f "$build/earlier_install_destination.txt" ]; then
  old_list=$build/earlier_install_manifest.txt
  old_place=$build/earlier_install_destination.txt
fi
if [ ! -e "$record" ] && [ ! -L "$record" ]; then
  if [ ! -f "$old_place" ] || [ ! -f "$old_list" ] ||
     [ "$(realpath -m -- "$(cat -- "$old_place")")" != "$(realpath -m -- "$place")" ]; then
    echo "Nothing to uninstall from $(quoted "$place"): it holds no $RECORD_NAME, the list make install writes there."
    exit 0
  fi
  # The earlier list names each file by its full path without DESTDIR,
  # and ends without a line feed: made into the list of today.
  list=$(mktemp)
  trap 'rm -f "$list"' EXIT
  { echo "$RECORD_HEADER"
    while IFS= read -r entry || [ -n "$entry" ]; do printf '%s\n' "${entry#"$install_prefix"/}"; done <"$old_list"
  } >"$list"
  record=$old_list
fi

# Every `..` and linked folder resolved; a folder that is gone is taken as
# written.
root=$(realpath -m -- "$destination")
inside=${root%/}/

refuse() {
  echo "Removing nothing: $record is not the list make install wrote: $1; run make install $settings again, then make uninstall $settings."
  exit 1
}
if [ "$list" = "$record" ]; then
  [ -f "$record" ] || refuse "it is no plain file"
  # The list itself is in the program's folder: one reached through a link
  # elsewhere is not this install's.
  case "$(realpath -m -- "$record")" in "$inside"?*) ;; *) refuse "it lies outside $(quoted "$place") (really $(realpath -m -- "$record"))" ;; esac
fi

# Where an entry really is: its folder with every link resolved, and its
# own name, so that a link among the files is removed itself and never the
# file it points to.
locations=()
number=0
while IFS= read -r entry || [ -n "$entry" ]; do
  number=$((number + 1))
  [[ ! $entry =~ [[:cntrl:]] ]] || refuse "line $number holds a control character (Windows line ends?)"
  if [ "$number" -eq 1 ]; then
    [ "$entry" = "$RECORD_HEADER" ] || refuse "its first line is not make install's"
    continue
  fi
  case "/$entry/" in
    //) refuse "line $number is empty" ;;
    //*) refuse "line $number, $entry, is no path under $(quoted "$place")" ;;
    */./*|*/../*) refuse "line $number, $entry, goes through . or .." ;;
  esac
  location="$(realpath -m -- "$(dirname -- "$destination/$entry")")/$(basename -- "$entry")"
  case "$location" in
    "$inside"?*) ;;
    *) refuse "line $number, $entry, lies outside $(quoted "$place") (really $location)" ;;
  esac
  [ ! -d "$location" ] || [ -L "$location" ] || refuse "line $number, $entry, is a folder, which make install never lists"
  locations+=("$location")
done <"$list"
[ "$number" -gt 0 ] || refuse "it is empty"

removed=0
for location in "${locations[@]}"; do
  if [ -e "$location" ] || [ -L "$location" ]; then
    rm -f -- "$location"
    echo "removed $location"
    removed=$((removed + 1))
  fi
done
rm -f -- "$record"
[ "$list" = "$record" ] || rm -f -- "$old_place"
rmdir -- "$destination/share/orvane2" 2>/dev/null || true
[ "$removed" -gt 0 ] || echo "Nothing to remove from $(quoted "$place"): it was removed already."
