#!/usr/bin/env bash
# Remakes docs/screenshot.png from a real run of the viewer on the sample
# relief: raised with + and turned with a left drag, sent as real X input.
# Run it through tools/with-xvfb.sh (make screenshot does all of this).
#
#   tools/screenshot.sh BUILD_DIR OUTPUT.png
set -euo pipefail

build_dir=$1
output=$2
[ -n "${DISPLAY:-}" ] || { echo "screenshot.sh: no X display; run it through tools/with-xvfb.sh"; exit 1; }

shot_dir=$(mktemp -d)
trap 'rm -rf "$shot_dir"' EXIT

"$build_dir/tools/take_screenshot" "$build_dir/ORVANE2" \
  "$build_dir/sample/island.bmp" "$build_dir/sample/island_mask.bmp" "$shot_dir/shot.ppm" >"$shot_dir/log"
# No dates or tool names inside, so the same picture gives the same file.
convert "$shot_dir/shot.ppm" -strip -define png:exclude-chunks=date,time "$output"
echo "wrote $output"
