#!/usr/bin/env bash
# tools/run-tests.sh on a tiny CTest project whose one test fails the first
# time and passes when run again alone: the run still fails, since a test
# that passes only on its second try is a fault to see, and the rerun's
# output ends the log. A project whose tests pass passes.
#
#   run_tests_test.sh CMAKE SOURCE_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

cmake_program=$1
source_dir=$2
work=$(realpath -m "$3")
rm -rf "$work"
mkdir -p "$work/project"

cat >"$work/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(run_tests_check NONE)
enable_testing()
# Fails while its mark is missing, and leaves the mark.
add_test(NAME FailsOnce COMMAND sh -c "if [ -e mark ]; then exit 0; fi; touch mark; exit 1")
add_test(NAME Passes COMMAND true)
PROJECT
"$cmake_program" -S "$work/project" -B "$work/build" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; echo "FAIL: the tiny project does not configure"; exit 1; }

status=0
"$source_dir/tools/run-tests.sh" "$work/build" 2 >"$work/out" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "a test that failed once: run-tests.sh passed:
$(cat "$work/out")"
grep -q '^==> The failed tests once more' "$work/out" && [ "$(grep -c 'FailsOnce' "$work/out")" -ge 2 ] &&
  tail -n 3 "$work/out" | grep -q '100% tests passed, 0 tests failed out of 1' ||
  fail "the failed test once more does not end the log:
$(cat "$work/out")"

# With the mark left behind, every test passes at once.
status=0
"$source_dir/tools/run-tests.sh" "$work/build" 2 >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] && ! grep -q 'once more' "$work/out" || fail "passing tests: status $status, printed:
$(cat "$work/out")"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
