#!/usr/bin/env bash
# Cross-builds ORVANE2.exe for 64-bit Windows, linked statically against
# freeglut built from Debian's source, with its icon drawn from the sample
# island by MAKE_ICON (the Linux build's tool), and packs it stripped with
# the sample pair, README.txt and the notices of what it links into ZIP.
#
#   packaging/windows/build-release.sh BUILD_DIR SAMPLE_IMAGE SAMPLE_MASK MAKE_ICON ZIP [JOBS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
sample_image=$2
sample_mask=$3
make_icon=$4
zip_path=$5
jobs=${6:-8}

"$here/build-freeglut.sh" "$build_dir/freeglut-source" "$build_dir/freeglut" "$jobs"

"$make_icon" "$sample_image" "$build_dir/ORVANE2.ico"

"$source_dir/tools/quiet-cmake.sh" configure -S "$source_dir" -B "$build_dir/program" \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DFreeGLUT_DIR="$build_dir/freeglut/lib/cmake/FreeGLUT" \
  -DORVANE2_WINDOWS_ICON="$build_dir/ORVANE2.ico" \
  -DBUILD_TESTING=OFF -DORVANE2_BUILD_BENCH=OFF -DORVANE2_WARNINGS_AS_ERRORS=ON
"$source_dir/tools/quiet-cmake.sh" build "$build_dir/program" -j "$jobs"

# The zip's files sit at its top, under the names README.txt gives them.
stage="$build_dir/release"
rm -rf "$stage"
mkdir -p "$stage"
# Without its debug sections and symbols: less than half the size.
x86_64-w64-mingw32-strip -o "$stage/ORVANE2.exe" "$build_dir/program/ORVANE2.exe"
cp "$sample_image" "$stage/island.bmp"
cp "$sample_mask" "$stage/island_mask.bmp"
# Given its version and Windows' line ends by the program's build.
cp "$build_dir/program/README.txt" "$stage/README.txt"
freeglut_sources=("$build_dir"/freeglut-source/freeglut-*/)
"$here/write-notices.sh" "$build_dir/program/ORVANE2.map" "${freeglut_sources[0]}" |
  sed 's/$/\r/' >"$stage/LICENSES.txt"

mkdir -p "$(dirname "$zip_path")"
zip_path=$(cd "$(dirname "$zip_path")" && pwd)/$(basename "$zip_path")
rm -f "$zip_path"
(cd "$stage" && zip -q -X "$zip_path" ORVANE2.exe island.bmp island_mask.bmp README.txt LICENSES.txt)
echo "Windows release: $zip_path"
