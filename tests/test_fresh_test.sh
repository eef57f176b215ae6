#!/usr/bin/env bash
# make test-fresh's script takes its mirror from apt's sources of either
# form, and leaves nothing behind, whatever happens: a system a killed run
# left (its processes still running, its proc, a tmpfs and a folder of the
# machine mounted in it) is removed by the next run, without removing
# anything through the mounts; a run that fails before the system is made,
# or after it is mounted, or that is interrupted, removes its own and
# prints the failed step's log.
# debootstrap and dpkg-query are stand-ins on the PATH. Only root may
# mount and chroot, as the script itself.
#
#   test_fresh_test.sh SOURCE_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

source_dir=$1
work=$(realpath -m "$2")
source "$source_dir/tools/fresh-system.sh"

# The mirror and the security source, from apt sources of each form: the
# first deb source of the suite that is not disabled, Debian's own
# mirror where none is.
mirror_case() {
  local name=$1 suite=$2 expected=$3 sources=$4 list=$5 found
  APT_SOURCES=$work/apt/$name
  mkdir -p "$APT_SOURCES/sources.list.d"
  [ -z "$sources" ] || printf '%s\n' "$sources" >"$APT_SOURCES/sources.list.d/debian.sources"
  [ -z "$list" ] || printf '%s\n' "$list" >"$APT_SOURCES/sources.list"
  if [ "$suite" = bookworm ]; then found=$(debian_mirror "$suite"); else found=$(debian_source "$suite"); fi
  [ "$found" = "$expected" ] || fail "mirror, $name: $suite from '$found', not '$expected'"
}
rm -rf "$work/apt"
stanzas='# the release
Types: deb-src
URIs: http://sources.example/debian
Suites: bookworm

Types: deb
URIs: http://off.example/debian
Suites: bookworm
Enabled: no

Types: deb
URIs: http://mirror.example/debian http://second.example/debian
Suites: bookworm bookworm-updates
Components: main

Types: deb
URIs: http://security.example/debian-security
Suites: bookworm-security'
lines='deb-src http://sources.example/debian bookworm main
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://lines.example/debian bookworm main
deb http://lines.example/debian-security bookworm-security main'
mirror_case stanzas bookworm http://mirror.example/debian "$stanzas" ''
mirror_case stanzas-security bookworm-security http://security.example/debian-security "$stanzas" ''
mirror_case lines bookworm http://lines.example/debian '' "$lines"
mirror_case lines-security bookworm-security http://lines.example/debian-security '' "$lines"
mirror_case none bookworm http://deb.debian.org/debian '' ''
mirror_case none-security bookworm-security '' '' ''
APT_SOURCES=/etc/apt
rm -rf "$work/apt"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: make test-fresh's clean-up is not checked"
  [ "$failed" -eq 0 ] && exit 77
  exit 1
fi

fresh=$work/fresh
leftover_pid=
# shellcheck disable=SC2317  # run by the EXIT trap
end() {
  [ -z "$leftover_pid" ] || kill -KILL "$leftover_pid" 2>/dev/null || true
  remove_system "$fresh" >/dev/null 2>&1 || true
  grep -q " $work/" /proc/self/mountinfo || rm -rf --one-file-system "$work"
}
trap end EXIT
remove_system "$fresh" >/dev/null 2>&1 || true
rm -rf --one-file-system "$work"
mkdir -p "$work/bin" "$work/kept"
echo kept >"$work/kept/file"

printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/bin/dpkg-query"
# DEBOOTSTRAP_DOES: fail, sleep, or make a root that has no program.
cat >"$work/bin/debootstrap" <<'STUB'
#!/bin/sh
root=$5
case "$DEBOOTSTRAP_DOES" in
  fail) echo "E: Failed getting release file http://mirror.invalid/dists/bookworm/Release"; exit 1 ;;
  sleep) exec sleep 60 ;;
esac
mkdir -p "$root/proc" "$root/tmp" "$root/dev/shm" "$root/etc/apt/sources.list.d" "$root/etc/apt/apt.conf.d" \
  "$root/etc/default" "$root/usr/local/share/ca-certificates" "$root/srv"
STUB
chmod +x "$work/bin/dpkg-query" "$work/bin/debootstrap"

mounted_inside() { grep -c " $fresh/" /proc/self/mountinfo || true; }

# `run_script DEBOOTSTRAP_DOES`: the script, in a process group of its own,
# its output in $work/out, its status in $status.
run_script() {
  status=0
  DEBOOTSTRAP_DOES=$1 FRESH_DIR=$fresh PATH=$work/bin:$PATH \
    setsid "$source_dir/tools/test-fresh.sh" "$work/logs" 1 chromium >"$work/out" 2>&1 || status=$?
}

# What a killed run leaves: the mark of the script's folder, a process
# whose root is the system, and three mounts, one of them a folder of the
# machine.
make_system_dir "$fresh"
mkdir -p "$fresh/root/proc" "$fresh/root/tmp" "$fresh/root/kept" "$fresh/root/bin"
for library in $(ldd /bin/sleep | grep -o '/[^ ]*'); do
  mkdir -p "$fresh/root$(dirname "$library")"
  cp "$library" "$fresh/root$library"
done
cp /bin/sleep "$fresh/root/bin/sleep"
mount -t proc proc "$fresh/root/proc"
mount -t tmpfs tmpfs "$fresh/root/tmp"
mount --bind "$work/kept" "$fresh/root/kept"
# Not this shell's child, as after a kill: nobody waits for it.
leftover_pid=$(chroot "$fresh/root" /bin/sleep 300 >/dev/null 2>&1 & echo $!)

# A run after it, whose debootstrap fails.
run_script fail
[ "$status" -eq 1 ] || fail "debootstrap failing: status $status"
grep -qx "test-fresh: failed (status 1); $work/logs/debootstrap.log:" "$work/out" &&
  grep -q 'Failed getting release file' "$work/out" || fail "debootstrap failing: its log is not printed:
$(cat "$work/out")"
# Ended, it may wait a moment to be reaped: a zombie at most.
case "$(ps -o stat= -p "$leftover_pid" || true)" in
  '' | Z*) ;;
  *) fail "the process running in the left system still runs" ;;
esac
[ "$(cat "$work/kept/file" 2>/dev/null)" = kept ] || fail "the folder mounted in the left system was emptied"
[ "$(mounted_inside)" -eq 0 ] || fail "after a left system and a failed debootstrap, still mounted:
$(grep " $fresh/" /proc/self/mountinfo)"
[ ! -e "$fresh" ] || fail "after a left system and a failed debootstrap, $fresh stays: $(ls -A "$fresh")"

# A run that fails once the system is mounted: it has no programs.
run_script empty
[ "$status" -eq 1 ] && grep -q "system.log:" "$work/out" || fail "a system without programs: status $status, printed:
$(cat "$work/out")"
[ "$(mounted_inside)" -eq 0 ] && [ ! -e "$fresh" ] || fail "a run failing once mounted leaves $fresh: $(ls -A "$fresh")"

# A run interrupted as a terminal or a time limit does, its whole group at once.
status=0
DEBOOTSTRAP_DOES=sleep FRESH_DIR=$fresh PATH=$work/bin:$PATH \
  setsid "$source_dir/tools/test-fresh.sh" "$work/logs" 1 chromium >"$work/out" 2>&1 &
group=$!
for _ in $(seq 100); do
  grep -q '^==> Making a minimal' "$work/out" && pgrep -g "$group" -x sleep >/dev/null && break
  sleep 0.1
done
kill -TERM -- "-$group"
wait "$group" || status=$?
[ "$status" -eq 143 ] || fail "interrupted: status $status, printed:
$(cat "$work/out")"
[ ! -e "$fresh" ] || fail "an interrupted run leaves $fresh: $(ls -A "$fresh")"

# A folder that the script did not make is never emptied.
mkdir -p "$fresh"
echo mine >"$fresh/file"
run_script fail
[ "$status" -eq 1 ] && [ "$(cat "$fresh/file")" = mine ] && grep -q 'did not make' "$work/out" ||
  fail "a FRESH_DIR of someone else's: status $status, printed:
$(cat "$work/out")"
rm -rf "$fresh"

exit "$failed"
