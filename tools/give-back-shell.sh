#!/usr/bin/env bash
# make's shell when make runs as root through sudo in a person's checkout
# (see the Makefile): runs each recipe line as bash, then gives every file
# in the checkout that root owns back to that person (SUDO_UID, SUDO_GID),
# so that their next make can overwrite it. Links are given back
# themselves, never what they point to, and nothing outside the checkout
# changes hands: what make install put into PREFIX stays root's.
#
#   SHELL = tools/give-back-shell.sh   (make then calls it with .SHELLFLAGS and the line)
checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)

give_back() {
  find "$checkout" -xdev -user 0 -exec chown -h "$SUDO_UID:$SUDO_GID" {} + 2>/dev/null || true
}
# A line stopped by Ctrl-C gives back what it had written so far.
trap 'give_back; exit 130' INT
trap 'give_back; exit 143' TERM

status=0
/bin/bash "$@" || status=$?
give_back
exit "$status"
