#!/usr/bin/env bash
# tools/require-packages.sh as a person who is not root meets it: of the
# listed packages, only those dpkg calls installed count as present; one
# removed but not purged ("deinstall ok config-files") or never installed
# is named in the one install line, and the script fails so that nothing
# is built half set up. dpkg-query and id are stand-ins on the PATH.
#
#   require_packages_test.sh SOURCE_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

source_dir=$1
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# dpkg-query -W -f='${Status}' PACKAGE
case "$3" in
  present) printf 'install ok installed' ;;
  removed) printf 'deinstall ok config-files' ;;
  *) echo "dpkg-query: no packages found matching $3" >&2; exit 1 ;;
esac
STUB
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
chmod +x "$work/bin/dpkg-query" "$work/bin/id"
printf '# a comment\npresent\nremoved   # a reason\n\nunknown\n' >"$work/list.txt"

status=0
PATH=$work/bin:$PATH "$source_dir/tools/require-packages.sh" "$work/list.txt" >"$work/out" 2>"$work/err" || status=$?
expected="Missing Debian packages. Install them as root, then run this command again:
  apt-get install -y removed unknown"
[ "$status" -eq 1 ] && [ "$(cat "$work/out")" = "$expected" ] && [ ! -s "$work/err" ] ||
  fail "status $status, printed:
$(cat "$work/out")
errors: $(cat "$work/err")"

printf 'present\n' >"$work/present.txt"
status=0
PATH=$work/bin:$PATH "$source_dir/tools/require-packages.sh" "$work/present.txt" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/out" ] || fail "all present: status $status, printed: $(cat "$work/out")"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
