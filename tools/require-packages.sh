#!/usr/bin/env bash
# Makes sure the Debian packages listed in the given files are installed.
# As root the missing ones are installed; otherwise the exact install line is
# printed and the script fails, so that nothing is built half set up.
set -euo pipefail

missing=()
for list in "$@"; do
  while read -r package _; do
    case "$package" in ''|'#'*) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
  done < "$list"
done

[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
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
