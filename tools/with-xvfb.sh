#!/usr/bin/env bash
# The project's one private X server: a Xvfb on a free display number, so
# that nothing ever touches a person's desktop.
#
#   with-xvfb.sh command...      runs the command on a server of its own,
#                                stops the server after it and returns the
#                                command's exit status
#   with-xvfb.sh --start FILE    starts a server and writes the display's
#                                name, then the server's process id, into
#                                FILE (the window tests' fixture, for ctest)
#   with-xvfb.sh --stop FILE     stops the server FILE names, removes FILE
set -euo pipefail

stop_server() {
  local file=$1 pid
  [ -f "$file" ] || return 0
  pid=$(sed -n 2p "$file")
  # Only the server this file names: a process id can be reused.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ]; then
    kill "$pid"
    for _ in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$file"
}

start_server() {
  local file=$1 log fifo pid number=""
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)"; return 1; }
  # A server left by an interrupted run goes first.
  stop_server "$file"
  mkdir -p "$(dirname "$file")"
  log=$file.log
  fifo=$(mktemp -u "$file.fifo.XXXXXX")
  mkfifo "$fifo"
  # -displayfd makes the server pick a free display number and report it.
  # Its output goes to the log, so that no caller waits on it; the
  # libraries a checked run preloads stay out of the server.
  env -u LD_PRELOAD Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fifo" </dev/null >"$log" 2>&1 &
  pid=$!
  if ! read -r -t 30 number <"$fifo" || [ -z "$number" ]; then
    rm -f "$fifo"
    kill "$pid" 2>/dev/null || true
    echo "Xvfb did not start:"; cat "$log"; return 1
  fi
  rm -f "$fifo"
  printf ':%s\n%s\n' "$number" "$pid" >"$file"
}

case "${1:-}" in
  --start)
    start_server "$2"
    echo "X server $(sed -n 1p "$2") (process $(sed -n 2p "$2"))"
    ;;
  --stop)
    stop_server "$2"
    ;;
  '' | -*)
    echo "usage: with-xvfb.sh command... | --start FILE | --stop FILE"; exit 2
    ;;
  *)
    server_dir=$(mktemp -d)
    trap 'stop_server "$server_dir/display"; rm -rf "$server_dir"' EXIT
    start_server "$server_dir/display"
    DISPLAY=$(sed -n 1p "$server_dir/display")
    export DISPLAY
    set +e
    "$@"
    status=$?
    set -e
    exit "$status"
    ;;
esac
