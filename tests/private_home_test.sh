#!/usr/bin/env bash
# tools/private-home.sh, which the browser and wine commands run under: the
# command gets a home and a temporary folder of its own, and the caches of
# the person's home; what it writes there is gone when it ends, whether it
# succeeds, fails (with its own status) or is stopped by a signal, and the
# person's home and temporary folder stay as they were.
#
#   private_home_test.sh SOURCE_DIR WORK_DIR
source "$(dirname "${BASH_SOURCE[0]}")/support/script_checks.sh"

source_dir=$1
work=$(realpath -m "$2")
rm -rf "$work"
mkdir -p "$work/home/.cache" "$work/tmp"
snapshot() { (cd "$work" && find home tmp | LC_ALL=C sort); }
before=$(snapshot)

# What the command sees, and what it leaves behind as a browser would.
cat >"$work/command.sh" <<'COMMAND'
#!/bin/bash
printf '%s\n' "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$npm_config_cache" >"$REPORT"
mkdir -p "$HOME/Downloads" "$XDG_CONFIG_HOME/chromium" "$XDG_DATA_HOME" "$TMPDIR/lighthouse.x"
echo '<xbel/>' >"$XDG_DATA_HOME/recently-used.xbel"
[ "$1" != sleep ] || { : >"$REPORT.ready"; sleep 30; }
exit "${1:-0}"
COMMAND
chmod +x "$work/command.sh"
run() {
  status=0
  env -u XDG_CACHE_HOME -u npm_config_cache HOME="$work/home" TMPDIR="$work/tmp" REPORT="$work/report" \
    "$source_dir/tools/private-home.sh" "$work/command.sh" "$@" >"$work/out" 2>&1 || status=$?
}

run
mapfile -t seen <"$work/report"
scratch=${seen[0]%/home}
[ "$status" -eq 0 ] && [ ! -s "$work/out" ] && [ "${scratch#"$work/tmp/"}" != "$scratch" ] &&
  [ "${seen[*]:1}" = "$scratch/tmp $scratch/home/.config $scratch/home/.local/share $work/home/.cache $work/home/.npm" ] ||
  fail "the command saw: ${seen[*]} (status $status, printed: $(cat "$work/out"))"
[ ! -e "$scratch" ] && [ "$(snapshot)" = "$before" ] || fail "after the command, there is:
$(snapshot)"

run 3
[ "$status" -eq 3 ] && [ "$(snapshot)" = "$before" ] || fail "a failing command: status $status, left:
$(snapshot)"

# Stopped from outside while it runs.
env -u XDG_CACHE_HOME HOME="$work/home" TMPDIR="$work/tmp" REPORT="$work/report" \
  "$source_dir/tools/private-home.sh" "$work/command.sh" sleep >"$work/out" 2>&1 &
wrapper=$!
for _ in $(seq 100); do [ -e "$work/report.ready" ] && break; sleep 0.1; done
rm -f "$work/report.ready"
kill -TERM "$wrapper" "$(pgrep -P "$wrapper")"
status=0
wait "$wrapper" || status=$?
[ "$status" -ne 0 ] && [ "$(snapshot)" = "$before" ] || fail "a command stopped by TERM: status $status, left:
$(snapshot)"

[ "$failed" -eq 0 ] && rm -rf "$work"
exit "$failed"
