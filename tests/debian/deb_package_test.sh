#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what a person
# gets from it: the files and their modes, the control fields, a Depends that
# covers every library the program loads, a manual page whose example names
# installed files, the installed program loading the installed sample,
# lintian's verdict (which a warning fails as an error does), and the same
# bytes from a second build of the package.
#
#   deb_package_test.sh CPACK BUILD_DIR WORK_DIR CONSOLE_TEXT VERSION CHANGELOG
#
# VERSION is the upstream version, project()'s; CHANGELOG the package's
# Debian changelog, whose latest entry adds the Debian revision.
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/installed_files.sh"

cpack=$1
build_dir=$2
work=$(realpath -m "$3")
console_text=$4
version=$5
changelog=$6


rm -rf "$work"
mkdir -p "$work"
# Built as a person's environment leaves it: the package's own time stamp,
# not one from outside.
package() {
  env -u SOURCE_DATE_EPOCH "$cpack" --config "$build_dir/CPackConfig.cmake" -B "$1" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
}
package "$work"

arch=$(dpkg --print-architecture)
package_version=$(dpkg-parsechangelog -l "$changelog" -S Version)
[ "${package_version%-*}" = "$version" ] ||
  fail "the changelog's latest entry is $package_version, for a program of version $version"
deb=$work/orvane2_${package_version}_$arch.deb
[ -f "$deb" ] || { ls "$work"; echo "FAIL: no $deb"; exit 1; }

# The same build packaged again, a second later, gives the same bytes.
sleep 1
package "$work/again"
cmp "$deb" "$work/again/$(basename "$deb")" >/dev/null ||
  fail "a second package of the same build differs: $(cmp "$deb" "$work/again/$(basename "$deb")" 2>&1)"

# Every path with its mode and owner; nothing more, nothing less: what an
# install holds and the package's own files, under /usr.
listing=$(dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }')
expected=$(installed_paths "$build_dir" share/doc/orvane2/changelog.Debian.gz share/doc/orvane2/copyright \
  share/lintian/overrides/orvane2 | awk '
  BEGIN { print "drwxr-xr-x root/root ./usr/" }
  { mode = "-rw-r--r--" }
  /^bin\// { mode = "-rwxr-xr-x" }
  /\/$/ { mode = "drwxr-xr-x" }
  { print mode, "root/root", "./usr/" $0 }')
[ "$listing" = "$expected" ] || fail "package contents:
$listing
expected:
$expected"

field() { dpkg-deb -f "$deb" "$1"; }
check_field() {
  local value
  value=$(field "$1")
  [ "$value" = "$2" ] || fail "$1: '$value', expected '$2'"
}
check_field Package orvane2
check_field Version "$package_version"
check_field Architecture "$arch"
check_field Section graphics
check_field Priority optional
check_field Maintainer "ORVANE2 maintainers <maintainers@users.noreply.c-seed-a48ce228.example>"
check_field Suggests imagemagick
# No field points at a home page: the project has none.
check_field Homepage ""
description=$(field Description)
case "$description" in
  "3-D relief viewer for a colour picture and a height mask"$'\n'" ORVANE2 turns a colour picture and a height mask, "*) ;;
  *) fail "Description:
$description" ;;
esac

root=$work/root
dpkg-deb -x "$deb" "$root"

# The changelog's latest entry is the version the package carries.
gzip -dc "$root/usr/share/doc/orvane2/changelog.Debian.gz" >"$work/changelog"
changelog_version=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$changelog_version" = "$(field Version)" ] ||
  fail "changelog.Debian.gz names $changelog_version, the package $(field Version)"

# Each library the program needs belongs to a package that Depends names.
depends=$(field Depends)
# One package name a line, without versions or alternatives' bars.
depends_names=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//')
# The linker's cache is read once: piped straight into an awk that stops at
# the first match, ldconfig can die of SIGPIPE, which pipefail then makes
# this script's silent end. ldconfig lives in /sbin, which a person's PATH
# does not hold.
linker_cache=$(PATH=$PATH:/usr/sbin:/sbin ldconfig -p)
for library in $(readelf -d "$root/usr/bin/ORVANE2" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  path=$(awk -v lib="$library" '$1 == lib && /x86-64|64bit/ { print $NF; exit }' <<<"$linker_cache")
  [ -n "$path" ] || path=$(awk -v lib="$library" '$1 == lib { print $NF; exit }' <<<"$linker_cache")
  # dpkg knows a file by the path its package gave, with or without /usr.
  owner=""
  for candidate in "$path" "$(readlink -f "$path")"; do
    for known in "$candidate" "${candidate#/usr}" "/usr$candidate"; do
      [ -n "$owner" ] || owner=$(dpkg -S "$known" 2>/dev/null | head -n 1 | cut -d: -f1 || true)
    done
  done
  [ -n "$owner" ] || { fail "no package owns $library ($path)"; continue; }
  grep -Fxq "$owner" <<<"$depends_names" ||
    fail "Depends ($depends) does not name $owner, which holds $library"
done

# The manual page renders cleanly, and the files its examples open are in
# the package.
page=$root/usr/share/man/man1/ORVANE2.1.gz
man_errors=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man failed: $man_errors"
[ -z "$man_errors" ] || fail "man warns: $man_errors"
examples=$(MANWIDTH=80 man -l "$page" 2>/dev/null | sed -n '/^EXAMPLES/,/^[A-Z]/p')
example_files=$(grep -o '/usr/share/orvane2/[^ ]*' <<<"$examples" || true)
[ -n "$example_files" ] || fail "EXAMPLES names no installed sample:
$examples"
for file in $example_files; do
  [ -f "$root$file" ] || fail "EXAMPLES names $file, which the package does not hold"
done

# The installed program accepts the installed sample; without a display the
# toolkit then stops it, which is all that can be seen without a window.
sample=/usr/share/orvane2
output=$(cd / && env -u DISPLAY "$root/usr/bin/ORVANE2" "$root$sample/island.bmp" "$root$sample/island_mask.bmp" 2>/dev/null) || true
expected=$("$console_text" loaded "$root$sample/island.bmp" "$root$sample/island_mask.bmp")
[ "$output" = "$expected" ] || fail "installed program on the installed sample printed:
$output"

# No error and no warning from lintian, said in one line as make deb says
# it: the one tag the package answers is overridden by the file it ships,
# which gives the reason. Run as root too (as here), since it only reads
# the package this build made.
verdict=$(dirname "${BASH_SOURCE[0]}")/../../packaging/debian/lintian-verdict.sh
lintian_status=0
lintian_output=$("$verdict" "$deb" 2>&1) || lintian_status=$?
[ "$lintian_status" -eq 0 ] &&
  [ "$lintian_output" = "lintian: $(basename "$deb") passes, with 0 errors and 0 warnings" ] ||
  fail "lintian (status $lintian_status):
$lintian_output"

# A package lintian refuses: its tags, then the verdict that counts them,
# and the command fails.
tiny=$work/tiny
mkdir -p "$tiny/DEBIAN" "$tiny/usr/bin"
printf 'Package: tiny\nVersion: 1.0\nArchitecture: all\nMaintainer: Nobody <nobody@example.invalid>\nDescription: a package\n' \
  >"$tiny/DEBIAN/control"
printf '#!/bin/sh\n' >"$tiny/usr/bin/tiny"
chmod 755 "$tiny/usr/bin/tiny"
dpkg-deb --root-owner-group -b "$tiny" "$work/tiny_1.0_all.deb" >/dev/null
lintian_status=0
lintian_output=$("$verdict" "$work/tiny_1.0_all.deb" 2>&1) || lintian_status=$?
errors=$(grep -c '^E: tiny: ' <<<"$lintian_output" || true)
warnings=$(grep -c '^W: tiny: ' <<<"$lintian_output" || true)
[ "$lintian_status" -ne 0 ] && [ "$errors" -gt 0 ] && grep -q '^E: tiny: no-copyright-file$' <<<"$lintian_output" &&
  [ "$(tail -n 1 <<<"$lintian_output")" = \
    "lintian: tiny_1.0_all.deb fails (status $lintian_status), with $errors errors and $warnings warnings" ] ||
  fail "lintian on a package it refuses (status $lintian_status):
$lintian_output"

# This package with only warnings: without its override, lintian warns of
# the one tag it answers. Warnings fail the verdict as errors do.
warned=$work/warned
dpkg-deb -R "$deb" "$warned"
rm "$warned/usr/share/lintian/overrides/orvane2"
sed -i '\| usr/share/lintian/overrides/orvane2$|d' "$warned/DEBIAN/md5sums"
dpkg-deb --root-owner-group -b "$warned" "$work/warned.deb" >/dev/null
lintian_status=0
lintian_output=$("$verdict" "$work/warned.deb" 2>&1) || lintian_status=$?
warnings=$(grep -c '^W: orvane2: ' <<<"$lintian_output" || true)
[ "$lintian_status" -ne 0 ] && ! grep -q '^E: ' <<<"$lintian_output" &&
  grep -q '^W: orvane2: initial-upload-closes-no-bugs' <<<"$lintian_output" &&
  [ "$(tail -n 1 <<<"$lintian_output")" = \
    "lintian: warned.deb fails (status $lintian_status), with 0 errors and $warnings warnings" ] ||
  fail "lintian on a package with warnings alone (status $lintian_status):
$lintian_output"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
