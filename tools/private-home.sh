#!/usr/bin/env bash
# Runs a command with a home folder and a temporary folder of its own,
# removed when it ends, however it ends: what the browsers, wine and other
# tools it starts keep for themselves (profiles, the download folder, the
# desktop's list of recent files, menu entries, temporary files) never
# reaches the person's home or /tmp. The caches stay the person's
# (~/.cache, npm's ~/.npm), so that nothing is fetched or compiled twice.
#
#   tools/private-home.sh COMMAND [ARGUMENT...]
set -euo pipefail

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane2-home.XXXXXX")
# bash runs this on a signal that ends it too.
trap 'rm -rf "$scratch"' EXIT
# Others may pass through (not list) it: a test that starts a browser as
# another user hands that user a folder inside.
chmod 711 "$scratch"
mkdir -m 711 "$scratch/home" "$scratch/tmp"

export XDG_CACHE_HOME=${XDG_CACHE_HOME:-$HOME/.cache}
export npm_config_cache=${npm_config_cache:-$HOME/.npm}
export HOME=$scratch/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_STATE_HOME=$HOME/.local/state
export TMPDIR=$scratch/tmp

status=0
"$@" || status=$?
exit "$status"
