#!/usr/bin/env bash
# Runs a command with a fresh wine prefix in PREFIX_DIR, kept warm for the
# whole command by one persistent wineserver, which is ended afterwards.
# Wine's own debug output is off, it offers to install nothing, writes no
# menu entries or file types into the desktop's folders (its menu builder
# is off), and it reads Unix names as UTF-8.
#
#   packaging/windows/with-wine.sh PREFIX_DIR command...
set -euo pipefail

mkdir -p "$(dirname "$1")"
WINEPREFIX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
export WINEPREFIX
shift
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine reads Unix arguments and file names in the locale's character set;
# Linux names files in UTF-8, whatever locale the caller has.
export LC_ALL=C.UTF-8

rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT

set +e
"$@"
status=$?
set -e
exit "$status"
