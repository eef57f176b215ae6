#!/usr/bin/env bash
# make test-fresh: the project as a person meets it on a fresh Debian
# bookworm. debootstrap makes a minimal system (make, git, ca-certificates)
# from the Debian mirror this machine's apt uses; in it a person who is not
# root clones the committed tree (HEAD, not what is uncommitted) and runs
# make test, then make test-web, with Debian's own node and npm. Each
# command must first stop at the one apt-get install line it prints; root
# runs exactly that line, then the person runs the command again. After
# both, the person's home (its caches ~/.cache and ~/.npm and the clone
# aside) and /tmp must be as they were before. Runs as root, which alone
# may make the system and enter it.
#
#   test-fresh.sh LOG_DIR JOBS ENGINES
#
# The system is made in FRESH_DIR (default /var/tmp/orvane2-fresh-HASH,
# HASH named by the checkout) and removed after, whatever happens; one
# that a killed run left there is removed by the next run first. Each
# step's output goes to a log of its own in LOG_DIR, printed when the step
# fails.
set -euo pipefail
checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
source "$checkout/tools/fresh-system.sh"

log_dir=$1
jobs=$2
engines=$3
release=bookworm
person=person
home=/home/$person
clone=$home/ORVANE2
started=$SECONDS

if [ "$(id -u)" -ne 0 ]; then
  echo "make test-fresh makes a Debian system and enters it with chroot, which only root may: sudo make test-fresh"
  exit 1
fi
"$checkout/tools/require-packages.sh" "$checkout/tools/packages/fresh.txt"

mkdir -p "$log_dir"
log_dir=$(cd "$log_dir" && pwd -P)
# One run at a time in a checkout: a second would remove the first's system.
exec 9<"$log_dir"
flock -n 9 || { echo "another make test-fresh is running from this checkout"; exit 1; }
rm -f "$log_dir"/*.log

fresh_dir=${FRESH_DIR:-/var/tmp/orvane2-fresh-$(printf '%s' "$checkout" | sha256sum | cut -c 1-12)}
case "$fresh_dir" in
  /*) ;;
  *) echo "FRESH_DIR must be an absolute path, not $fresh_dir"; exit 1 ;;
esac
fresh_dir=${fresh_dir%/}
root=$fresh_dir/root

finish() {
  local status=$?
  trap - EXIT INT TERM HUP
  # npm prints only the end of its error; the whole of it is in its logs.
  if [ "$status" -ne 0 ] && [ -d "$root$home/.npm/_logs" ]; then
    rm -rf "$log_dir/npm-logs"
    cp -r "$root$home/.npm/_logs" "$log_dir/npm-logs"
    echo "test-fresh: npm's own logs are in $log_dir/npm-logs/"
  fi
  if ! remove_system "$fresh_dir" >"$log_dir/removal.log" 2>&1; then
    echo "test-fresh: $fresh_dir/ could not be removed:"
    cat "$log_dir/removal.log"
    status=1
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# `step LOG COMMAND...`: the command's output into LOG_DIR/LOG.log, which
# is printed when it fails; the script then stops. The command runs in a
# subshell of its own so that a function stops at its first failure
# (bash ignores set -e in a command whose status is tested).
step() {
  local log=$log_dir/$1.log status
  shift
  set +e
  (set -e; "$@") >"$log" 2>&1
  status=$?
  set -e
  [ "$status" -eq 0 ] && return 0
  echo "test-fresh: failed (status $status); $log:"
  cat "$log"
  exit 1
}

# The person's login shell in the system, as a terminal gives it: their
# own environment, PATH and home, none of root's.
as_person() {
  chroot "$root" /usr/bin/env -i TERM=dumb /bin/su --login "$person" -c "$1"
}
as_root() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "$1"
}

# What must be as it was: every entry of the person's home but the clone
# and the caches, and of /tmp; a file by its size and time, a folder by
# its name.
snapshot() {
  chroot "$root" find "$home" /tmp -mindepth 1 \
    \( -path "$clone" -o -path "$home/.cache" -o -path "$home/.npm" \) -prune -o \
    -type d -printf '%M %u %p/\n' -o -printf '%M %u %s %T@ %p\n' | LC_ALL=C sort
}

# `person_command COMMAND ARGUMENTS...`: make COMMAND as the person, which
# must stop at one install line; root runs that line; make COMMAND again.
person_command() {
  local command=$1 line count
  shift
  echo "==> make $command as the person: it stops at the line of packages it needs"
  if as_person "cd $clone && make $command $*" >"$log_dir/$command-stops.log" 2>&1; then
    echo "test-fresh: make $command ran without asking for its packages; $log_dir/$command-stops.log:"
    cat "$log_dir/$command-stops.log"
    exit 1
  fi
  count=$(grep -c '^  apt-get install -y ' "$log_dir/$command-stops.log" || true)
  line=$(sed -n 's/^  \(apt-get install -y .*\)$/\1/p' "$log_dir/$command-stops.log")
  # Only a line of package names is run as root.
  if [ "$count" -ne 1 ] || ! grep -Eqx 'apt-get install -y( [a-z0-9][a-z0-9.+-]*)+' <<<"$line"; then
    echo "test-fresh: make $command did not stop at one install line; $log_dir/$command-stops.log:"
    cat "$log_dir/$command-stops.log"
    exit 1
  fi
  echo "==> Root runs the line it printed ($(wc -w <<<"${line#apt-get install -y }") packages)"
  step "$command-install" as_root "$line"
  echo "==> make $command as the person again"
  step "$command" as_person "cd $clone && make $command $*"
}

echo "==> Removing what an earlier run left in $fresh_dir/"
step removal-before remove_system "$fresh_dir"
make_system_dir "$fresh_dir"

mirror=$(debian_mirror "$release")
echo "==> Making a minimal Debian $release in $root/ from $mirror (about a minute)"
step debootstrap debootstrap --variant=minbase --include=make,git,ca-certificates "$release" "$root" "$mirror"

echo "==> Starting it as a machine of its own, with a person who is not root"
step system start_system "$root" "$release" "$mirror" "$person"

# Root's git, in a checkout that may be a person's (through sudo).
echo "==> The person clones HEAD ($(git -c safe.directory="$checkout" -C "$checkout" log -1 --format=%h))"
# The branch too, so that the clone is on it as a person's is.
refs=(HEAD)
branch=$(git -c safe.directory="$checkout" -C "$checkout" symbolic-ref -q HEAD) && refs+=("$branch")
step bundle git -c safe.directory="$checkout" -C "$checkout" bundle create "$root/srv/ORVANE2.bundle" "${refs[@]}"
chmod 644 "$root/srv/ORVANE2.bundle"
step clone as_person "git clone -q /srv/ORVANE2.bundle $clone"
snapshot >"$log_dir/before.txt"

person_command test "JOBS=$jobs"
person_command test-web "JOBS=$jobs WEB_ENGINES='$engines'"

echo "==> Checking that the person's home and /tmp are as they were (~/.cache and ~/.npm aside)"
snapshot >"$log_dir/after.txt"
if ! diff --old-line-format='- %L' --new-line-format='+ %L' --unchanged-line-format= \
     "$log_dir/before.txt" "$log_dir/after.txt" >"$log_dir/changes.txt"; then
  echo "test-fresh: the tests changed the person's home or /tmp (- as it was, + as they left it):"
  cat "$log_dir/changes.txt"
  exit 1
fi

echo "==> Checking that nothing the tests started still runs"
left=$(processes_inside "$fresh_dir")
if [ -n "$left" ]; then
  echo "test-fresh: the tests left these running:"
  # shellcheck disable=SC2086  # one process id a word
  ps -o pid=,user=,args= -p $left
  exit 1
fi

# shellcheck disable=SC2016  # the person's shell expands it
node=$(as_person 'echo "node $(node --version) and npm $(npm --version)"')
disk=$(du -sx --block-size=1M "$root" | cut -f 1)
echo "==> Removing $fresh_dir/ ($((disk / 1024)).$((disk % 1024 * 10 / 1024)) GB)"
step removal remove_system "$fresh_dir"
seconds=$((SECONDS - started))
echo "passed: make test and make test-web as a person on Debian $release with its $node," \
  "in $((seconds / 60)) min $((seconds % 60)) s"
