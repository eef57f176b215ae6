#!/usr/bin/env bash
# Configures a build with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, optimised lightly and with debug lines so that
# reports name the source. Used by sanitize.sh and fuzz.sh.
#   tools/configure-checked.sh BUILD_DIR [more cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
shift
# Short output like the other make commands: warnings and errors only;
# V=1 shows every line.
quiet=(--log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF)
[ "${V:-}" = 1 ] && quiet=(-DCMAKE_RULE_MESSAGES=ON)
[ "${V:-}" = 1 ] || exec >/dev/null
CC=clang CXX=clang++ cmake -S . -B "$build_dir" "${quiet[@]}" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DORVANE2_SANITIZE=ON \
  -DORVANE2_WARNINGS_AS_ERRORS=ON \
  "$@"
