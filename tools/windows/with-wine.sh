#!/usr/bin/env bash
# Runs a command with a fresh wine prefix in PREFIX_DIR, kept warm for the
# whole command by one persistent wineserver, which is ended afterwards.
# Wine's own debug output is off, and it offers to install nothing.
#
#   tools/windows/with-wine.sh PREFIX_DIR command...
set -euo pipefail

mkdir -p "$(dirname "$1")"
export WINEPREFIX=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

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
