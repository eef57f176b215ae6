#!/usr/bin/env bash
# make install and make uninstall as a person or a packager runs them:
# PREFIX (here one holding a space) gets the program, its manual page, the
# sample and the list of what make install put there; uninstall needs no
# build (it works after make clean), removes every file, the list and the
# program's own folder, and leaves the folders it shares with other
# programs; a file turned into a link goes itself, never what it points to;
# a second uninstall has nothing to do. An install that fails part way
# takes back what it wrote, and says so truly, and leaves another
# install's list alone. A
# PREFIX that begins or ends with white space is refused, writing nothing.
# Uninstall refuses, removing nothing, a list that is not the one make
# install wrote: Windows line ends, a line naming a folder, a path outside
# (through `..`, from the root, or a folder linked elsewhere). An install
# made when the list was kept in the build folder is still removed. A staged
# install (DESTDIR) is not the live system's; a relative PREFIX and
# trailing slashes mean what they mean to make install.
#
#   make_install_test.sh MAKE SOURCE_DIR BUILD_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/support/installed_files.sh"

make_program=$1
source_dir=$2
build_dir=$3
work=$(realpath -m "$4")
prefix="$work/my prefix"
record_name=share/orvane2/install_manifest.txt
record=$prefix/$record_name
# Uninstall runs with a build folder that does not exist, as after make clean.
cleaned=$work/no-build

rm -rf "$work"
mkdir -p "$work"

run_make() {
  status=0
  # From the source folder, as a person types it (-C would add make's own
  # directory lines).
  (cd "$source_dir" && "$make_program" "$@") >"$work/out" 2>"$work/err" || status=$?
}
tree() { (cd "$work" && find . -mindepth 1 -not -name out -not -name err | LC_ALL=C sort); }
# Every path under `top` after an install, the way tree lists it.
layout() {
  { echo "./$1"; installed_paths "$build_dir" "$record_name" | sed "s|/\$||; s|^|./$1/|"; } | LC_ALL=C sort
}
# The folders uninstall leaves under `top`: those it shares with others.
shared_folders() { layout "$1" | grep -v -e '/ORVANE2' -e '/island' -e '/orvane2' -e '/install_manifest'; }
expect_install() {
  run_make install BUILD_DIR="$build_dir" "$@"
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make install $*: status $status, errors: $(cat "$work/err")"
}
# A refused command: a non-zero status, exactly `line` besides the
# command's own `==>` lines, nothing on standard error but make's own line
# on the failed command, and not one file changed.
expect_refusal() {
  local line=$1 before
  shift
  before=$(tree)
  run_make "$@"
  [ "$status" -ne 0 ] && [ "$(grep -v '^==> ' "$work/out")" = "$line" ] &&
    ! grep -Eqv '^make(\[[0-9]+\])?: \*\*\* \[Makefile:[0-9]+: [a-z]+\] Error 1$' "$work/err" ||
    fail "make $*: status $status, printed:
$(cat "$work/out")
expected:
$line
errors: $(cat "$work/err")"
  [ "$(tree)" = "$before" ] || fail "make $* changed files:
$(tree)"
}
expect_uninstall() {
  run_make uninstall BUILD_DIR="$cleaned" "$@"
  [ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make uninstall $*: status $status, errors: $(cat "$work/err")"
}

expect_install PREFIX="$prefix"
[ "$(tree)" = "$(layout "my prefix")" ] || fail "after make install:
$(tree)"
[ "$(head -n 1 "$record")" = "# ORVANE2: the files make install put under this folder's PREFIX, for make uninstall" ] &&
  [ "$(tail -n +2 "$record")" = "$(LC_ALL=C sort "$build_dir/installed_files.txt")" ] ||
  fail "make install's list:
$(cat "$record")"

# A PREFIX that the real one begins with is another folder.
expect_uninstall PREFIX="$work/my pre"
[ "$(cat "$work/out")" = "==> Removing from $work/my pre/ what make install put there
Nothing to uninstall from '$work/my pre': it holds no $record_name, the list make install writes there." ] ||
  fail "make uninstall of another PREFIX printed:
$(cat "$work/out")"

# White space around a PREFIX, or a control character in it, is refused
# before anything is done. make drops the spaces that begin a setting on
# its command line, never those from the environment.
for given in " $prefix" "$prefix " "$prefix	" "$prefix
"; do
  shown=$(printf "'%s'" "$given")
  for command in "Installing nothing:install" "Removing nothing:uninstall"; do
    PREFIX=$given expect_refusal "${command%:*}: PREFIX=$shown begins or ends with white space; give the folder's name without it." \
      "${command#*:}" BUILD_DIR="$build_dir"
  done
done
expect_refusal "Installing nothing: PREFIX='$work/a$(printf '\033')b' holds a control character; give the folder's name without it." \
  install BUILD_DIR="$build_dir" PREFIX="$work/a$(printf '\033')b"

# Lists that make install did not write, each refused with its reason.
mkdir "$work/elsewhere"
echo "a file of the person's own" >"$work/elsewhere/keep.txt"
cp "$record" "$work/record.txt"
hint="run make install PREFIX='$prefix' again, then make uninstall PREFIX='$prefix'."
while IFS='|' read -r edit reason; do
  sed "$edit" "$work/record.txt" >"$record"
  expect_refusal "Removing nothing: $record is not the list make install wrote: $reason; $hint" \
    uninstall BUILD_DIR="$cleaned" PREFIX="$prefix"
done <<TABLE
s/\$/\r/|line 1 holds a control character (Windows line ends?)
1d|its first line is not make install's
\$a share/man|line 6, share/man, is a folder, which make install never lists
\$a ../elsewhere/keep.txt|line 6, ../elsewhere/keep.txt, goes through . or ..
\$a $work/elsewhere/keep.txt|line 6, $work/elsewhere/keep.txt, is no path under '$prefix'
3a\\\\|line 4 is empty
TABLE
cp "$work/record.txt" "$record"

# The program's folder now a link to another one, which holds files of the
# same names, and the list.
mv "$prefix/share/orvane2" "$work/moved"
cp "$work/moved/island.bmp" "$work/moved/install_manifest.txt" "$work/elsewhere/"
ln -s "$work/elsewhere" "$prefix/share/orvane2"
expect_refusal "Removing nothing: $record is not the list make install wrote: it lies outside '$prefix' (really $work/elsewhere/install_manifest.txt); $hint" \
  uninstall BUILD_DIR="$cleaned" PREFIX="$prefix"
rm "$prefix/share/orvane2" "$work/elsewhere/island.bmp" "$work/elsewhere/install_manifest.txt"
mv "$work/moved" "$prefix/share/orvane2"

# An install elsewhere that fails part way (its share/orvane2 a plain
# file): it says so, takes back the program and the page it had written,
# and this install's list stays as it was.
mkdir -p "$work/failing/share"
echo "not a folder" >"$work/failing/share/orvane2"
before=$(tree | grep -v '^./failing')
run_make install BUILD_DIR="$build_dir" PREFIX="$work/failing"
[ "$status" -ne 0 ] &&
  [ "$(tail -n 1 "$work/out")" = "make install failed: it removed again the 2 files it had written into '$work/failing'." ] ||
  fail "a failing make install: status $status, printed:
$(cat "$work/out")"
[ "$(tree | grep '^./failing')" = "./failing
./failing/bin
./failing/share
./failing/share/man
./failing/share/man/man1
./failing/share/orvane2" ] && [ "$(tree | grep -v '^./failing')" = "$before" ] && cmp -s "$record" "$work/record.txt" ||
  fail "after a failing make install:
$(tree)"
rm -rf "$work/failing"

# An install that fails on its first file, which it never wrote (its bin/
# a folder no one may write into, root either, as /usr/local is for a
# person): it says it wrote nothing, and removes nothing.
mkdir -p "$work/unwritable"
ln -s /proc/self "$work/unwritable/bin"
before=$(tree)
run_make install BUILD_DIR="$build_dir" PREFIX="$work/unwritable"
[ "$status" -ne 0 ] &&
  [ "$(tail -n 1 "$work/out")" = "make install failed, having written nothing into '$work/unwritable'." ] &&
  [ "$(tree)" = "$before" ] || fail "a make install that wrote nothing: status $status, printed:
$(cat "$work/out")
files:
$(tree)"
rm -rf "$work/unwritable"

# The same PREFIX with trailing slashes, after make clean, and the mask now
# a link to a person's file: the link goes, the file stays.
rm "$prefix/share/orvane2/island_mask.bmp"
ln -s "$work/elsewhere/keep.txt" "$prefix/share/orvane2/island_mask.bmp"
expect_uninstall PREFIX="$prefix//"
left=$(LC_ALL=C sort <<<"$(shared_folders "my prefix")
./elsewhere
./elsewhere/keep.txt
./record.txt")
[ "$(tree)" = "$left" ] && [ "$(cat "$work/elsewhere/keep.txt")" = "a file of the person's own" ] &&
  [ "$(grep -c '^removed ' "$work/out")" -eq 4 ] || fail "after make uninstall:
$(tree)
it printed:
$(cat "$work/out")"

# Once more: nothing left to do, said in one line.
expect_uninstall PREFIX="$prefix"
[ "$(sed 1d "$work/out")" = "Nothing to uninstall from '$prefix': it holds no $record_name, the list make install writes there." ] ||
  fail "a second make uninstall printed:
$(cat "$work/out")"
rm -rf "$prefix" "$work/elsewhere" "$work/record.txt"

# A packager's staged install, with a relative DESTDIR, beside files of the
# same names on the live system, here the folder "live". The live system
# has nothing to uninstall; the stage's uninstall removes the stage's
# files alone.
mkdir -p "$work/live/bin"
echo "the live system's program" >"$work/live/bin/ORVANE2"
stage=$(realpath --relative-to="$source_dir" "$work/stage")
expect_install DESTDIR="$stage" PREFIX="$work/live"
staged=$(cd "$work/stage$work" && find live | sed 's|^|./|' | LC_ALL=C sort)
[ "$staged" = "$(layout live)" ] || fail "after a staged make install, the stage holds:
$staged"
expect_uninstall PREFIX="$work/live"
grep -q '^Nothing to uninstall' "$work/out" || fail "the live system's uninstall printed: $(cat "$work/out")"
expect_uninstall DESTDIR="$stage" PREFIX="$work/live"
[ "$(cat "$work/live/bin/ORVANE2")" = "the live system's program" ] || fail "the live system's file changed"
[ ! -e "$work/stage$work/live/bin/ORVANE2" ] && [ ! -e "$work/stage$work/live/share/orvane2" ] ||
  fail "the staged files stay:
$(tree)"
rm -rf "$work/stage" "$work/live"

# An install made when make install kept its list in the build folder
# (cmake's list and the place beside it), then a newer one elsewhere: each
# uninstall removes its own.
expect_install PREFIX="$work/earlier"
rm "$work/earlier/$record_name"
printf '%s\n' "$work/earlier" >"$build_dir/install_destination.txt"
expect_install PREFIX="$work/later"
expect_uninstall BUILD_DIR="$build_dir" PREFIX="$work/earlier"
expect_uninstall PREFIX="$work/later"
[ "$(tree)" = "$(LC_ALL=C sort <<<"$(shared_folders earlier)
$(shared_folders later)")" ] && [ ! -e "$build_dir/earlier_install_destination.txt" ] ||
  fail "after make uninstall of an earlier install and a later one:
$(tree)"
rm -rf "$work/earlier" "$work/later"

# A relative PREFIX, from the folder make runs in.
relative=$(realpath --relative-to="$source_dir" "$work/relative")
expect_install PREFIX="$relative"
expect_uninstall PREFIX="$relative/"
[ "$(tree)" = "$(shared_folders relative)" ] || fail "after make uninstall with a relative PREFIX:
$(tree)"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
