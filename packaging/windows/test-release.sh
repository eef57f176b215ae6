#!/usr/bin/env bash
# Tests the Windows release as a person gets it: unzips ZIP, then runs the
# console and window tests against its ORVANE2.exe under wine on a private
# Xvfb, and checks what the release holds.
#
#   packaging/windows/test-release.sh BUILD_DIR ZIP
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
zip_path=$2
jobs=${JOBS:-8}

release="$build_dir/unzipped"
rm -rf "$release"
mkdir -p "$release"
unzip -q "$zip_path" -d "$release"

# The tests are Linux programs; only the program they start is the .exe.
tests="$build_dir/tests"
"$source_dir/tools/quiet-cmake.sh" configure -S "$source_dir" -B "$tests" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=ON -DORVANE2_BUILD_BENCH=OFF -DORVANE2_WINDOWS_RELEASE="$release" \
  -DORVANE2_WINDOWS_LINK_MAP="$build_dir/program/ORVANE2.map" -DORVANE2_WINDOWS_ICON_DRAWN="$build_dir/ORVANE2.ico" \
  -DORVANE2_WARNINGS_AS_ERRORS=ON
"$source_dir/tools/quiet-cmake.sh" build "$tests" -j "$jobs" --target release_tests

"$source_dir/tools/with-xvfb.sh" "$here/with-wine.sh" "$build_dir/wine" \
  ctest --test-dir "$tests" -L release --output-on-failure --no-tests=error -j "$jobs"
