#!/usr/bin/env bash
# Runs a command inside a private Xvfb server on a free display number and
# stops the server afterwards. The command's exit status is returned.
# A private server is always used, so tests never touch a person's desktop.
set -euo pipefail

command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)"; exit 1; }

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"

# -displayfd makes the server pick a free display number and report it.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$fifo_dir/display" >"$fifo_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT

display_number=""
if ! read -r -t 30 display_number <"$fifo_dir/display" || [ -z "$display_number" ]; then
  echo "Xvfb did not start:"; cat "$fifo_dir/xvfb.log"; exit 1
fi

export DISPLAY=":$display_number"
set +e
"$@"
status=$?
set -e
exit "$status"
