#!/usr/bin/env bash
# The window tests' own X server, as ctest's fixture: `start` runs a private
# Xvfb on a free display and writes the display's name, then the server's
# process id, into FILE; `stop` ends that server and removes FILE. So ctest
# needs no display of its own, and never touches a person's desktop.
#
#   x_server.sh start|stop FILE
set -euo pipefail

action=$1
file=$2

stop_server() {
  [ -f "$file" ] || return 0
  local pid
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

case "$action" in
  start)
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (apt-get install xvfb)"; exit 1; }
    # A server left by an interrupted run goes first.
    stop_server
    mkdir -p "$(dirname "$file")"
    log=$file.log
    fifo=$(mktemp -u "$file.fifo.XXXXXX")
    mkfifo "$fifo"
    trap 'rm -f "$fifo"' EXIT
    # -displayfd makes the server pick a free display number and report it.
    # Its output goes to the log, so that ctest does not wait on it; the
    # libraries a checked run preloads into the tests stay out of it.
    env -u LD_PRELOAD Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      3>"$fifo" </dev/null >"$log" 2>&1 &
    pid=$!
    number=""
    if ! read -r -t 30 number <"$fifo" || [ -z "$number" ]; then
      kill "$pid" 2>/dev/null || true
      echo "Xvfb did not start:"; cat "$log"; exit 1
    fi
    printf ':%s\n%s\n' "$number" "$pid" >"$file"
    echo "X server :$number (process $pid)"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: x_server.sh start|stop FILE"; exit 2
    ;;
esac
