#!/usr/bin/env bash
# Judges a package with lintian, which must find no error and no warning,
# and says so in one line; the tags it finds come before that line. Root
# may run it: lintian only reads the package.
#
#   packaging/debian/lintian-verdict.sh PACKAGE.deb
set -uo pipefail

deb=$1
# lintian leaves a folder (mldbm-elf-*) in the temporary folder on every
# run: it gets one of its own, removed after.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
output=$(TMPDIR=$scratch lintian --allow-root --fail-on error,warning "$deb" 2>&1)
status=$?
[ -z "$output" ] || printf '%s\n' "$output"
count() { grep -c "^$1: " <<<"$output" || true; }
if [ "$status" -eq 0 ]; then
  echo "lintian: $(basename "$deb") passes, with $(count E) errors and $(count W) warnings"
else
  echo "lintian: $(basename "$deb") fails (status $status), with $(count E) errors and $(count W) warnings"
fi
exit "$status"
