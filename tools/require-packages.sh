#!/usr/bin/env bash
# Makes sure the Debian packages listed in the given files are installed.
# As root the missing ones are installed; otherwise the exact install line is
# printed and the script fails, so that nothing is built half set up.
#
# A list's line is a package, optionally the oldest version that will do
# (`chromium >=156`: a browser older than the tests' protocol), then an
# optional comment. An older one installed counts as missing: apt-get
# install upgrades it.
set -euo pipefail

# `too_old PACKAGE`: says why, when an installed PACKAGE is older than its floor.
declare -A floor=()
too_old() {
  local version
  [ -n "${floor[$1]:-}" ] || return 1
  version=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null) || return 1
  dpkg --compare-versions "$version" ge "${floor[$1]}" && return 1
  echo "$1 $version is older than the ${floor[$1]} this command needs."
}

missing=()
for list in "$@"; do
  while read -r package oldest _; do
    case "$package" in ''|'#'*) continue ;; esac
    case "$oldest" in '>='?*) floor[$package]=${oldest#>=} ;; esac
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] && ! too_old "$package" >/dev/null || missing+=("$package")
  done < "$list"
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  for package in "${missing[@]}"; do too_old "$package" || true; done
  echo "Missing Debian packages. Install them as root, then run this command again:"
  echo "  apt-get install -y ${missing[*]}"
  exit 1
fi

# apt-get, tried again every few seconds for up to ten minutes while
# another apt holds a lock it needs: DPkg::Lock::Timeout makes it wait for
# dpkg's locks alone, and apt-get update stops at once on the lists' lock.
lock_wait_seconds=600
apt_get() {
  local waited=0 errors
  until errors=$(apt-get -o DPkg::Lock::Timeout=$lock_wait_seconds "$@" 2>&1 >/dev/null); do
    if [ "$waited" -ge "$lock_wait_seconds" ] || ! grep -q '^E: Could not get lock' <<<"$errors"; then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    [ "$waited" -gt 0 ] || echo "Waiting for another apt-get to finish: $(grep -m 1 '^E: Could not get lock' <<<"$errors" | sed 's/^E: //')"
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$errors" ] || printf '%s\n' "$errors" >&2
}

echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"

# apt's sources may hold nothing newer: without the release's security
# updates, Debian's browsers stay the release's own.
stale=0
for package in "${missing[@]}"; do
  too_old "$package" >&2 || continue
  stale=1
done
[ "$stale" -eq 0 ] || { echo "Newer ones come with Debian's security updates: see that apt's sources list them." >&2; exit 1; }
