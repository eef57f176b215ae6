#!/usr/bin/env bash
# Fetches Debian's own freeglut source package into DIR and unpacks it there
# (DIR/freeglut-*/, Debian's patches applied), through a private apt set-up
# inside DIR: one deb-src line for this system's release and its own package
# lists and cache, so the system's package sources are never changed.
#
#   packaging/windows/fetch-freeglut-source.sh DIR
set -euo pipefail

dir=$(mkdir -p "$1" && cd "$1" && pwd)
apt_dir="$dir/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"

if ls -d "$dir"/freeglut-*/ >/dev/null 2>&1; then
  exit 0  # unpacked by an earlier run
fi

# The archive this system installs from, and its release's name.
archive=$(awk '/^URIs:/ && !/security/ { print $2; exit }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
if [ -z "$archive" ] && [ -f /etc/apt/sources.list ]; then
  archive=$(awk '$1 == "deb" && !/security/ { for (i = 2; i <= NF; ++i) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' \
    /etc/apt/sources.list)
fi
[ -n "$archive" ] || { echo "no Debian archive found in /etc/apt/sources.list*"; exit 1; }
# shellcheck source=/dev/null # the system's, not the project's
release=$(. /etc/os-release && echo "$VERSION_CODENAME")

echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $archive $release main" \
  >"$apt_dir/sources.list"

apt_private=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
  -o "DPkg::Lock::Timeout=600"
)
# What apt and dpkg-source say goes to a log, shown when they fail or
# with V=1.
log="$dir/fetch.log"
fetch() {
  apt-get "${apt_private[@]}" update -qq
  # apt checks the files against the signed source index; dpkg-source
  # unpacks the upstream tarball and applies Debian's patches.
  (cd "$dir" && apt-get "${apt_private[@]}" source -qq freeglut)
}
if [ "${V:-}" = 1 ]; then
  fetch
else
  fetch >"$log" 2>&1 || { cat "$log"; exit 1; }
fi
ls -d "$dir"/freeglut-*/ >/dev/null
