#!/usr/bin/env bash
# Every test of the build carries the label of its kind, so that
# `ctest -L KIND` picks it: a test without one fails this, by name.
#
#   test_labels_test.sh CTEST BUILD_DIR
set -euo pipefail

kinds='^(unit|window|make|package|script)$'
unlabelled=$("$1" --test-dir "$2" -N -LE "$kinds" | sed -n 's/^ *Test *#[0-9]*: //p')
if [ -n "$unlabelled" ]; then
  echo "FAIL: tests without a kind label (unit, window, make, package or script):"
  echo "$unlabelled"
  exit 1
fi
