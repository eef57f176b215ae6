#!/usr/bin/env bash
# Times the program's own frame on Linux and on Windows under wine, on the
# same machine in the same run: builds the Windows frame timer, then runs
# both timers on a private Xvfb with one warm wine prefix.
#
#   packaging/windows/bench-frame.sh NATIVE_TIMER WINDOWS_DIR IMAGE MASK [ROUNDS]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
windows_dir=$(cd "$2" && pwd)

"$source_dir/tools/quiet-cmake.sh" configure -S "$source_dir" -B "$windows_dir/bench" \
  -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DFreeGLUT_DIR="$windows_dir/freeglut/lib/cmake/FreeGLUT" \
  -DBUILD_TESTING=OFF -DORVANE2_BUILD_BENCH=ON
"$source_dir/tools/quiet-cmake.sh" build "$windows_dir/bench" -j "${JOBS:-8}" --target frame_time

"$source_dir/tools/with-xvfb.sh" "$here/with-wine.sh" "$windows_dir/wine" \
  "$here/time-frames.sh" "$1" "$windows_dir/bench/frame_time.exe" "$3" "$4" "${5:-9}"
