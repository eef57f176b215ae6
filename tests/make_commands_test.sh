#!/usr/bin/env bash
# What the make commands print: make help gives one line to every command
# the Makefile declares, in two groups, and one to every setting; each
# command's first package request covers all it asks for, and names the
# browsers that command runs and no other; a build with
# nothing to do says so in two short lines, with no directory lines from make and nothing on standard error;
# with V=1 the configure line it shows switches each part exactly once. In
# a checkout whose path holds a space, a build that does not compile fails,
# and leaves nothing to root when it ran through sudo, where make help
# prints as it does without; make clean removes links, never what they
# point to.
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

# Every setting the Makefile reads (each is a `NAME ?=` line) has its line
# in make help's settings, under one of its two groups.
settings=$(sed -n 's/^\([A-Z_][A-Z_0-9]*\) *?=.*/\1/p' "$source_dir/Makefile" | LC_ALL=C sort -u)
[ -n "$settings" ] || fail "the Makefile declares no setting with ?="
for setting in $settings; do
  grep -Eq "^    ([A-Z_]+=[^ ]+ )*$setting=[^ ]+ +[^ ]" "$out" || fail "make help gives no line to the setting $setting:
$(cat "$out")"
done
[ "$(grep -c -e '^Building and running ORVANE2:$' -e '^Developing ORVANE2:$' "$out")" -eq 2 ] ||
  fail "make help does not give a person's commands and a developer's apart:
$(cat "$out")"

# Each command asks for all its Debian packages in its first request: a
# person who is not root is given one install line, and once it has run,
# no step further on asks for more.
for command in $commands; do
  requests=$( (cd "$source_dir" && "$make_program" -n "$command" BUILD_DIR="$build_dir" 2>/dev/null || true) |
    grep -o 'tools/require-packages\.sh .*' || true)
  [ -n "$requests" ] || continue
  lists() { tr ' ' '\n' | grep '\.txt$' | LC_ALL=C sort -u; }
  [ "$(head -n 1 <<<"$requests" | lists)" = "$(lists <<<"$requests")" ] ||
    fail "make $command asks for packages beyond its first request:
$requests"
done

# Each command asks for the browsers it runs, and no other: building or
# serving the page runs none.
browsers_asked() {
  local lists
  lists=$( (cd "$source_dir" && "$make_program" -n "$@" BUILD_DIR="$build_dir" 2>/dev/null || true) |
    grep -m 1 -o 'tools/require-packages\.sh .*' | tr ' ' '\n' | grep '\.txt$' || true)
  [ -n "$lists" ] || return 0
  # shellcheck disable=SC2086 # the lists' paths hold no space
  (cd "$source_dir" && sed 's/#.*//' $lists) | awk '{ print $1 }' |
    grep -x -e chromium -e firefox-esr -e webkit2gtk-driver | LC_ALL=C sort | paste -sd , || true
}
while read -r expected command; do
  [ "$expected" != - ] || expected=
  # shellcheck disable=SC2086 # a command and its settings
  asked=$(browsers_asked $command)
  [ "$asked" = "$expected" ] || fail "make $command asks for the browsers '$asked', not '$expected'"
done <<'TABLE'
- web
- run-web
chromium,firefox-esr,webkit2gtk-driver test-web
firefox-esr test-web WEB_ENGINES=firefox
chromium,firefox-esr,webkit2gtk-driver bench-web
chromium lighthouse
TABLE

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

# In a copy of the source whose program does not compile, in a folder whose
# name holds a space: make build fails, with the compiler's error shown,
# however its output is filtered.
copy_parent=$(mktemp -d)
copy="$copy_parent/my clone"
mkdir "$copy"
trap 'rm -f "$out" "$err"; rm -rf "$copy_parent"' EXIT
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=node_modules -cf - . |
  tar -C "$copy" -xf -
echo "this line is no C++" >>"$copy/app/main.cpp"
status=0
(cd "$copy" && "$make_program" build) >"$out" 2>&1 || status=$?
[ "$status" -ne 0 ] && grep -q 'main.cpp:.*error' "$out" ||
  fail "make build of a tree that does not compile: status $status, printed:
$(cat "$out")"

# Through sudo in a person's checkout (the copy, given to a user of its
# own), make help prints what it prints without sudo, and the same failing
# build leaves nothing there that root owns. Only root can stand in for sudo.
if [ "$(id -u)" -eq 0 ]; then
  rm -rf "$copy/build"
  chown -R 4242:4242 "$copy"
  (cd "$copy" && "$make_program" help) >"$copy_parent/help" 2>&1 || true
  status=0
  (cd "$copy" && SUDO_UID=4242 SUDO_GID=4242 SUDO_USER=person "$make_program" help) >"$out" 2>"$err" || status=$?
  [ "$status" -eq 0 ] && [ ! -s "$err" ] && cmp -s "$out" "$copy_parent/help" ||
    fail "make help through sudo in '$copy': status $status, printed:
$(cat "$out")
errors: $(cat "$err")"
  (cd "$copy" && SUDO_UID=4242 SUDO_GID=4242 SUDO_USER=person "$make_program" build) >"$out" 2>&1 || true
  roots=$(find "$copy" -not -user 4242 -o -not -group 4242)
  [ -f "$copy/build/CMakeCache.txt" ] && [ -z "$roots" ] || fail "make build through sudo leaves to root:
${roots:-no build at all}"
else
  echo "not root: the files a make through sudo leaves are not checked"
fi

# make clean there, with the web package's modules, dist/ and a build folder
# each a link to a folder elsewhere: the links go, what they point to stays.
mkdir -p "$copy/elsewhere/modules" "$copy/elsewhere/dist" "$copy/elsewhere/build-web"
for folder in modules dist build-web; do echo kept >"$copy/elsewhere/$folder/file"; done
ln -s "$copy/elsewhere/modules" "$copy/web/node_modules"
ln -s "$copy/elsewhere/dist" "$copy/dist"
ln -s "$copy/elsewhere/build-web" "$copy/build-web"
(cd "$copy" && "$make_program" clean) >"$out" 2>"$err" || fail "make clean: $(cat "$err")"
for link in web/node_modules dist build-web build; do
  [ ! -e "$copy/$link" ] && [ ! -L "$copy/$link" ] || fail "make clean leaves $link"
done
[ "$(cd "$copy/elsewhere" && cat modules/file dist/file build-web/file)" = "kept
kept
kept" ] || fail "make clean removed files a link points to: $(cd "$copy/elsewhere" && find .)"
exit "$failed"
