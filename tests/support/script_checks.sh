# shellcheck shell=bash disable=SC2034 # failed is read by the script that sources this
# What the shell tests share, sourced by each: strict mode, a command that
# stops the script unasked naming its line, and fail, which records a
# failed check and lets the script go on to the next.
set -euo pipefail
# shellcheck disable=SC2154 # stop_status is set as the trap runs
trap 'stop_status=$?; echo "FAIL: stopped at line $LINENO by: $BASH_COMMAND (status $stop_status)"' ERR

failed=0
fail() { echo "FAIL: $*"; failed=1; }
