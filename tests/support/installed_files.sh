# shellcheck shell=bash
# The build folder's list of what an install puts under its prefix, as the
# shell tests read it. Sourced.
#
#   installed_paths BUILD_DIR [FILE...]
#
# prints every file of the list, and each FILE given besides, with every
# folder above them: paths relative to the prefix, one a line, folders
# ending in /, in byte order.
installed_paths() {
  local list="$1/installed_files.txt"
  shift
  [ -s "$list" ] || { echo "FAIL: no list of installed files in $list" >&2; return 1; }
  { cat "$list"; printf '%s\n' "$@"; } |
    awk 'NF { path = $0; print path; while (sub(/\/[^\/]*$/, "", path)) print path "/" }' | LC_ALL=C sort -u
}
