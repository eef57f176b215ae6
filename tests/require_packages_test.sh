#!/usr/bin/env bash
# tools/require-packages.sh as a person who is not root meets it: of the
# listed packages, only those dpkg calls installed count as present; one
# removed but not purged ("deinstall ok config-files") or never installed
# is named in the one install line, and the script fails so that nothing
# is built half set up. As root it installs them, waiting while another
# apt-get holds a lock (apt-get update's lists lock as well as dpkg's), for
# ten minutes at most, and stops at once on any other error. A package
# older than the version its list asks for counts as missing; as root,
# one that apt-get leaves as old stops the command. dpkg-query, id,
# apt-get and sleep are stand-ins on the PATH.
#
#   require_packages_test.sh SOURCE_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

source_dir=$1
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/bin"

cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# dpkg-query -W -f='${Status}' PACKAGE, or -f='${Version}'. "old" is 1.0
# until the stand-in apt-get writes another version into $WORK/upgraded.
case "$3" in
  present|new) status='install ok installed' version=2.1 ;;
  old) status='install ok installed' version=$(cat "$WORK/upgraded" 2>/dev/null || echo 1.0) ;;
  removed) status='deinstall ok config-files' version=1.0 ;;
  *) echo "dpkg-query: no packages found matching $3" >&2; exit 1 ;;
esac
case "$2" in *Version*) printf '%s' "$version" ;; *) printf '%s' "$status" ;; esac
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

# A package older than its list's floor counts as missing, and says so.
printf 'old >=2   # a reason\nnew >=2.1\npresent\n' >"$work/floors.txt"
status=0
PATH=$work/bin:$PATH WORK=$work "$source_dir/tools/require-packages.sh" "$work/floors.txt" >"$work/out" 2>"$work/err" ||
  status=$?
[ "$status" -eq 1 ] && [ "$(cat "$work/out")" = "old 1.0 is older than the 2 this command needs.
Missing Debian packages. Install them as root, then run this command again:
  apt-get install -y old" ] && [ ! -s "$work/err" ] ||
  fail "with a floor: status $status, printed:
$(cat "$work/out")
errors: $(cat "$work/err")"

# As root. The stand-in apt-get fails on a lock for the first LOCKED runs
# (or always, or with another error), and logs every run.
mkdir "$work/root"
cp "$work/bin/dpkg-query" "$work/root/"
printf '#!/bin/sh\necho 0\n' >"$work/root/id"
cat >"$work/root/sleep" <<'STUB'
#!/bin/sh
echo "sleep $1" >>"$WORK/log"
STUB
cat >"$work/root/apt-get" <<'STUB'
#!/bin/bash
echo "apt-get $*" >>"$WORK/log"
runs=$(grep -c '^apt-get' "$WORK/log")
if [ "$FAULT" = other ]; then echo "E: The repository is not signed." >&2; exit 100; fi
if [ "$FAULT" = always ] || [ "$runs" -le "${LOCKED:-0}" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 77 (apt-get)" >&2
  echo "N: Be aware that removing the lock file is not a solution and may break your system." >&2
  exit 100
fi
[ -z "${UPGRADE:-}" ] || echo "$UPGRADE" >"$WORK/upgraded"
echo "output apt-get prints"
STUB
chmod +x "$work/root/"*
install_as_root() {
  rm -f "$work/log" "$work/upgraded"
  status=0
  env PATH="$work/root:$PATH" WORK="$work" "$@" "$source_dir/tools/require-packages.sh" "${list:-$work/list.txt}" \
    >"$work/out" 2>"$work/err" || status=$?
}
options="-o DPkg::Lock::Timeout=600"
lock_line="Waiting for another apt-get to finish: Could not get lock /var/lib/apt/lists/lock. It is held by process 77 (apt-get)"
install_as_root LOCKED=2
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] && [ "$(cat "$work/out")" = "Installing missing Debian packages: removed unknown
$lock_line" ] && [ "$(cat "$work/log")" = "apt-get $options update -qq
sleep 5
apt-get $options update -qq
sleep 5
apt-get $options update -qq
apt-get $options install -y -qq --no-install-recommends removed unknown" ] ||
  fail "as root, with the lists locked twice: status $status, printed:
$(cat "$work/out")
errors: $(cat "$work/err")
runs:
$(cat "$work/log")"

install_as_root FAULT=always
[ "$status" -eq 1 ] && [ "$(grep -c '^sleep 5$' "$work/log")" -eq 120 ] && [ "$(grep -c update "$work/log")" -eq 121 ] &&
  ! grep -q install "$work/log" && grep -q '^E: Could not get lock' "$work/err" ||
  fail "as root, with the lists locked for good: status $status, errors: $(cat "$work/err"), $(grep -c . "$work/log") runs"

install_as_root FAULT=other
[ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "E: The repository is not signed." ] &&
  [ "$(cat "$work/log")" = "apt-get $options update -qq" ] ||
  fail "as root, with another error: status $status, errors: $(cat "$work/err"), runs: $(cat "$work/log")"

# An old package that apt-get upgrades is then fine; one that it cannot
# (apt's sources hold nothing newer) stops the command, saying why.
list=$work/floors.txt install_as_root UPGRADE=2.0
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] && [ "$(tail -n 1 "$work/log")" = "apt-get $options install -y -qq --no-install-recommends old" ] ||
  fail "as root, with an old package upgraded: status $status, errors: $(cat "$work/err"), runs: $(cat "$work/log")"
list=$work/floors.txt install_as_root
[ "$status" -eq 1 ] && [ "$(cat "$work/err")" = "old 1.0 is older than the 2 this command needs.
Newer ones come with Debian's security updates: see that apt's sources list them." ] ||
  fail "as root, with an old package apt-get cannot upgrade: status $status, errors: $(cat "$work/err")"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
