#!/usr/bin/env bash
# make install and make uninstall as a person or a packager runs them:
# PREFIX (here one holding a space) gets the program, its manual page and
# the sample; uninstall removes every file and the program's own folder and
# leaves the folders it shares with other programs, and a file turned into
# a link goes itself, never what it points to; a second uninstall has
# nothing to do. Uninstall refuses, removing nothing, whatever lies outside
# the place make install used: another PREFIX (one that begins the real
# one), a list that names a file elsewhere, a folder linked elsewhere, a
# staged install (DESTDIR) uninstalled from the live system. A relative
# PREFIX and trailing slashes mean what they mean to make install.
#
#   make_install_test.sh MAKE SOURCE_DIR BUILD_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/support/installed_files.sh"

make_program=$1
source_dir=$2
build_dir=$3
work=$(realpath -m "$4")
prefix="$work/my prefix"
manifest=$build_dir/install_manifest.txt

rm -rf "$work"
mkdir -p "$work"

run_make() {
  status=0
  # From the source folder, as a person types it (-C would add make's own
  # directory lines).
  (cd "$source_dir" && "$make_program" "$@" BUILD_DIR="$build_dir") >"$work/out" 2>"$work/err" || status=$?
}
tree() { (cd "$work" && find . -mindepth 1 -not -name out -not -name err | LC_ALL=C sort); }
# Every path under `top`, the way tree lists it.
layout() {
  { echo "./$1"; installed_paths "$build_dir" | sed "s|/\$||; s|^|./$1/|"; } | LC_ALL=C sort
}
# The folders uninstall leaves under `top`: those it shares with others.
shared_folders() { layout "$1" | grep -v -e '/ORVANE2' -e '/island' -e '/orvane2$'; }
expect_install() {
  run_make install "$@"
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make install $*: status $status, errors: $(cat "$work/err")"
}
# A refused uninstall: a non-zero status, exactly `line` after the command's
# own first line, and not one file changed.
expect_refusal() {
  local line=$1 before
  shift
  before=$(tree)
  run_make uninstall "$@"
  [ "$status" -ne 0 ] && [ "$(sed 1d "$work/out")" = "$line" ] ||
    fail "make uninstall $*: status $status, printed:
$(cat "$work/out")
expected after the first line:
$line"
  [ "$(tree)" = "$before" ] || fail "make uninstall $* changed files:
$(tree)"
}
expect_uninstall() {
  run_make uninstall "$@"
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make uninstall $*: status $status, errors: $(cat "$work/err")"
}

expect_install PREFIX="$prefix"
[ "$(tree)" = "$(layout "my prefix")" ] || fail "after make install:
$(tree)"

# A PREFIX that the real one begins with is another folder.
expect_refusal "Removing nothing: $manifest lists $prefix/bin/ORVANE2, which lies outside '$work/my pre' (really $prefix/bin/ORVANE2): make install ran with other settings than PREFIX='$work/my pre', or the list was changed by hand." \
  PREFIX="$work/my pre"

# A line naming a file beside PREFIX, reached through `..`.
mkdir "$work/elsewhere"
echo "a file of the person's own" >"$work/elsewhere/keep.txt"
cp "$manifest" "$work/manifest.txt"
printf '\n%s' "$prefix/../elsewhere/keep.txt" >>"$manifest"
expect_refusal "Removing nothing: $manifest lists $prefix/../elsewhere/keep.txt, which lies outside '$prefix' (really $work/elsewhere/keep.txt): make install ran with other settings than PREFIX='$prefix', or the list was changed by hand." \
  PREFIX="$prefix"
cp "$work/manifest.txt" "$manifest"

# The program's folder now a link to another one, which holds files of the
# same names.
mv "$prefix/share/orvane2" "$work/moved"
cp "$work/moved/island.bmp" "$work/elsewhere/"
ln -s "$work/elsewhere" "$prefix/share/orvane2"
expect_refusal "Removing nothing: $manifest lists $prefix/share/orvane2/island.bmp, which lies outside '$prefix' (really $work/elsewhere/island.bmp): make install ran with other settings than PREFIX='$prefix', or the list was changed by hand." \
  PREFIX="$prefix"
rm "$prefix/share/orvane2" "$work/elsewhere/island.bmp"
mv "$work/moved" "$prefix/share/orvane2"

# The same PREFIX with trailing slashes, and the mask now a link to a
# person's file: the link goes, the file stays.
rm "$prefix/share/orvane2/island_mask.bmp"
ln -s "$work/elsewhere/keep.txt" "$prefix/share/orvane2/island_mask.bmp"
expect_uninstall PREFIX="$prefix//"
left=$(LC_ALL=C sort <<<"$(shared_folders "my prefix")
./elsewhere
./elsewhere/keep.txt
./manifest.txt")
[ "$(tree)" = "$left" ] && [ "$(cat "$work/elsewhere/keep.txt")" = "a file of the person's own" ] ||
  fail "after make uninstall:
$(tree)"

# Once more: nothing left to do, said in one line.
expect_uninstall PREFIX="$prefix"
[ "$(sed 1d "$work/out")" = "Nothing to uninstall from '$prefix': $manifest, the list make install writes, is missing." ] ||
  fail "a second make uninstall printed:
$(cat "$work/out")"
rm -rf "$prefix" "$work/elsewhere" "$work/manifest.txt"

# A packager's staged install, with a relative DESTDIR, beside files of the
# same names on the live system, here the folder "live". Uninstalled from
# the live system, it is refused; from the stage, it removes the stage's
# files alone.
mkdir -p "$work/live/bin"
echo "the live system's program" >"$work/live/bin/ORVANE2"
stage=$(realpath --relative-to="$source_dir" "$work/stage")
expect_install DESTDIR="$stage" PREFIX="$work/live"
staged=$(cd "$work/stage$work" && find live | sed 's|^|./|' | LC_ALL=C sort)
[ "$staged" = "$(layout live)" ] || fail "after a staged make install, the stage holds:
$staged"
expect_refusal "Removing nothing: make install put its files into '$source_dir/$stage$work/live', not '$work/live'; run make uninstall with the PREFIX and DESTDIR it had." \
  PREFIX="$work/live"
expect_uninstall DESTDIR="$stage" PREFIX="$work/live"
[ "$(cat "$work/live/bin/ORVANE2")" = "the live system's program" ] || fail "the live system's file changed"
[ ! -e "$work/stage$work/live/bin/ORVANE2" ] && [ ! -e "$work/stage$work/live/share/orvane2" ] ||
  fail "the staged files stay:
$(tree)"
rm -rf "$work/stage" "$work/live"

# A relative PREFIX, from the folder make runs in.
relative=$(realpath --relative-to="$source_dir" "$work/relative")
expect_install PREFIX="$relative"
expect_uninstall PREFIX="$relative/"
[ "$(tree)" = "$(shared_folders relative)" ] || fail "after make uninstall with a relative PREFIX:
$(tree)"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
