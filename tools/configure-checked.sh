#!/usr/bin/env bash
# Configures a build with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, optimised lightly and with debug lines so that
# reports name the source. Used by sanitize.sh and fuzz.sh.
#   tools/configure-checked.sh BUILD_DIR [more cmake options]
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
shift
# Short output like the other make commands; V=1 shows every line.
CC=clang CXX=clang++ tools/quiet-cmake.sh configure -S . -B "$build_dir" \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DORVANE2_SANITIZE=ON \
  -DORVANE2_WARNINGS_AS_ERRORS=ON \
  "$@"
