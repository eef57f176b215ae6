#!/usr/bin/env bash
# Runs every test of a build, all at once. When some fail, runs those again
# alone, so that their output is the end of the log, where a person (or CI's
# summary) reads first; the status stays that of the first run.
#
#   run-tests.sh BUILD_DIR JOBS
set -uo pipefail

build_dir=$1
jobs=$2

ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs" && exit 0
echo "==> The failed tests once more, alone, so that their output ends the log:"
ctest --test-dir "$build_dir" --output-on-failure --rerun-failed
exit 1
