#!/usr/bin/env bash
# Builds freeglut for Windows from Debian's source package as a static
# library, installed under PREFIX (include/GL/, lib/libfreeglut_static.a and
# its CMake package). Nothing is rebuilt while PREFIX holds the library
# built with these same settings.
#
#   packaging/windows/build-freeglut.sh WORK_DIR PREFIX [JOBS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$(mkdir -p "$2" && cd "$2" && pwd)
jobs=${3:-8}

# The library alone: no demos, no DLL. Its errors still reach standard error
# (as on Linux: a window that cannot open says why), its warnings do not: on
# Windows they tell nothing a person can act on. One of them, "CreateDC
# failed", appears whenever DISPLAY is set (as an X server for Windows or
# wine sets it), and freeglut then measures the screen another way.
settings=(
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DFREEGLUT_BUILD_DEMOS=OFF
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF
  -DFREEGLUT_BUILD_STATIC_LIBS=ON
  -DFREEGLUT_PRINT_ERRORS=ON
  -DFREEGLUT_PRINT_WARNINGS=OFF
)
stamp="$prefix/built-with.txt"
if [ -f "$prefix/lib/libfreeglut_static.a" ] && [ "$(cat "$stamp" 2>/dev/null)" = "${settings[*]}" ]; then
  exit 0
fi

"$here/fetch-freeglut-source.sh" "$work"
sources=("$work"/freeglut-*/)
source_dir=${sources[0]}
[ -d "$source_dir" ] || { echo "no freeglut source in $work"; exit 1; }

rm -rf "$work/build"
cmake -S "$source_dir" -B "$work/build" "${settings[@]}" >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
echo "${settings[*]}" >"$stamp"
