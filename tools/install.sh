#!/usr/bin/env bash
# make install: cmake --install into DESTDIR and PREFIX, then the list of
# what it wrote, kept in the install itself (see tools/install-place.sh)
# with whatever an earlier install there listed, so that make uninstall
# finds it after any make clean, and finds nothing stranded.
#
#   tools/install.sh BUILD_DIR PREFIX [DESTDIR]
#
# An install that fails part way removes the files it had written that no
# earlier install there lists, and leaves that install's list as it was.
set -euo pipefail
# shellcheck source=tools/install-place.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-place.sh"

build=$1
install_place "Installing nothing" "$2" "${3:-}" || exit 1
echo "==> Installing into $place/"

# What an earlier install here listed, when its list is make install's.
earlier=()
if [ -f "$record" ] && [ "$(head -n 1 -- "$record")" = "$RECORD_HEADER" ]; then
  mapfile -t earlier < <(tail -n +2 -- "$record")
fi
listed_before() {
  local entry
  for entry in "${earlier[@]}"; do [ "$entry" != "$1" ] || return 0; done
  return 1
}

# The list of an install made before make install kept it in the install,
# kept for make uninstall (see tools/uninstall.sh) from cmake, which
# overwrites it.
if [ -f "$build/install_destination.txt" ] && [ ! -e "$build/earlier_install_destination.txt" ]; then
  mv -f -- "$build/install_manifest.txt" "$build/earlier_install_manifest.txt" 2>/dev/null || true
  mv -f -- "$build/install_destination.txt" "$build/earlier_install_destination.txt"
fi

# cmake names each file as it writes it, DESTDIR included: that is what
# this install wrote even where it stops part way.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
DESTDIR=$install_destdir cmake --install "$build" --prefix "${install_prefix:-/}" >"$log" 2>&1 || status=$?
[ "$status" -ne 0 ] || [ "${V:-}" != 1 ] || cat -- "$log"
written=()
kept=()
while IFS= read -r line; do
  case "$line" in
    "-- Installing: $destination/"*) written+=("${line#"-- Installing: $destination/"}") ;;
    "-- Up-to-date: $destination/"*) kept+=("${line#"-- Up-to-date: $destination/"}") ;;
  esac
done <"$log"

if [ "$status" -eq 0 ]; then
  # Written beside the list it replaces, then moved over it at once.
  if { printf '%s\n' "$RECORD_HEADER"
       printf '%s\n' "${earlier[@]}" "${written[@]}" "${kept[@]}" | grep -v '^$' | LC_ALL=C sort -u
     } >"$record.new" 2>/dev/null && mv -f -- "$record.new" "$record"; then
    exit 0
  fi
  rm -f -- "$record.new"
  echo "make install could not write its list of installed files, $record."
else
  cat -- "$log"
fi

# Failed: what this install wrote and no earlier one lists goes again.
# cmake names a file before it copies it, so the one it failed to write
# may not be there: that one is not counted.
removed=0
for file in "${written[@]}"; do
  listed_before "$file" && continue
  [ -e "$destination/$file" ] || [ -L "$destination/$file" ] || continue
  rm -f -- "$destination/$file" && removed=$((removed + 1))
done
rmdir -- "$destination/share/orvane2" 2>/dev/null || true
if [ "$removed" -eq 0 ]; then
  echo "make install failed, having written nothing into $(quoted "$place")."
else
  files="files"
  [ "$removed" -ne 1 ] || files="file"
  echo "make install failed: it removed again the $removed $files it had written into $(quoted "$place")."
fi
exit 1
