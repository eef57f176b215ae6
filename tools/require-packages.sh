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

echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get -o DPkg::Lock::Timeout=600 update -qq
apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
