#!/usr/bin/env bash
# make install and make uninstall as a person on another system runs them:
# PREFIX (here one holding a space) gets the program, its manual page and
# the sample; uninstall with another PREFIX refuses and removes nothing;
# uninstall with the same PREFIX removes every file and the program's own
# folder, and leaves the folders it shares with other programs.
#
#   make_install_test.sh MAKE SOURCE_DIR BUILD_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/support/installed_files.sh"

make_program=$1
source_dir=$2
build_dir=$3
work=$(realpath -m "$4")
prefix="$work/my prefix"

rm -rf "$work"
mkdir -p "$work"

run_make() {
  status=0
  "$make_program" -C "$source_dir" "$@" BUILD_DIR="$build_dir" >"$work/out" 2>"$work/err" || status=$?
}
tree() { (cd "$work" && find . -mindepth 1 | LC_ALL=C sort); }

run_make install PREFIX="$prefix"
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make install: status $status, errors: $(cat "$work/err")"
installed="./my prefix
$(installed_paths "$build_dir" | sed 's|/$||; s|^|./my prefix/|')
./out
./err"
expected=$(LC_ALL=C sort <<<"$installed")
[ "$(tree)" = "$expected" ] || fail "after make install:
$(tree)"

run_make uninstall PREFIX="$work/elsewhere"
[ "$status" -ne 0 ] && grep -q "make install ran with another PREFIX" "$work/out" ||
  fail "make uninstall with another PREFIX: status $status, output: $(cat "$work/out")"
[ "$(tree)" = "$expected" ] || fail "make uninstall with another PREFIX changed files:
$(tree)"

run_make uninstall PREFIX="$prefix"
[ "$status" -eq 0 ] && [ ! -s "$work/err" ] || fail "make uninstall: status $status, errors: $(cat "$work/err")"
left=$(LC_ALL=C sort <<<"./my prefix
./my prefix/bin
./my prefix/share
./my prefix/share/man
./my prefix/share/man/man1
./out
./err")
[ "$(tree)" = "$left" ] || fail "after make uninstall:
$(tree)"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
