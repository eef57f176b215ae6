#!/usr/bin/env bash
# What the make commands print: make help gives one line to every command
# the Makefile declares; a build with nothing to do says so in two short
# lines, with no directory lines from make and nothing on standard error;
# with V=1 the configure line it shows switches each part exactly once.
#
#   make_commands_test.sh MAKE SOURCE_DIR BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

make_program=$1
source_dir=$2
build_dir=$3

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

run_make() {
  status=0
  # From the source folder, as a person types it (-C would add make's own
  # directory lines).
  (cd "$source_dir" && "$make_program" "$@" BUILD_DIR="$build_dir") >"$out" 2>"$err" || status=$?
}

# Every command but the default goal, as make itself reads .PHONY, however
# many lines declare it.
commands=$( (cd "$source_dir" && "$make_program" -pRrn help 2>/dev/null || true) |
  sed -n 's/^\.PHONY: //p' | tr ' ' '\n' | grep -v -e '^all$' -e '^$' | LC_ALL=C sort)
run_make help
[ "$status" -eq 0 ] && [ ! -s "$err" ] || fail "make help: status $status, errors: $(cat "$err")"
listed=$(sed -n 's/^  make \([a-z-]*\)  *[^ ].*$/\1/p' "$out" | LC_ALL=C sort)
[ "$listed" = "$commands" ] || fail "make help lists:
$listed
the Makefile declares:
$commands"
[ "$(grep -c '^  make ' "$out")" -eq "$(wc -l <<<"$commands")" ] || fail "make help gives some command more than one line:
$(cat "$out")"

run_make build
expected="==> Configuring $build_dir/ for the program alone
==> Building in $build_dir/"
[ "$status" -eq 0 ] && [ "$(cat "$out")" = "$expected" ] && [ ! -s "$err" ] ||
  fail "make build with nothing to do: status $status, printed:
$(cat "$out")
errors:
$(cat "$err")"

run_make build V=1
configure_line=$(grep -m 1 '^cmake -S ' "$out" || true)
for part in BUILD_TESTING ORVANE2_BUILD_BENCH ORVANE2_BUILD_SCREENSHOT ORVANE2_WARNINGS_AS_ERRORS; do
  [ "$(grep -o -- "-D$part=[A-Z]*" <<<"$configure_line")" = "-D$part=OFF" ] ||
    fail "make build V=1 configures $part other than once, off: $configure_line"
done
grep -q 'Entering directory' "$out" && fail "make build V=1 prints make's directory lines"

# Quiet again for whoever uses this folder next.
run_make build
exit "$failed"
