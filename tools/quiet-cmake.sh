#!/usr/bin/env bash
# cmake as every make command runs it: warnings, errors and results only,
# so that a command prints short lines; with V=1, every line, the configure
# command first.
#
#   quiet-cmake.sh configure CMAKE_OPTIONS...     (-S DIR -B DIR ...)
#   quiet-cmake.sh build CMAKE_BUILD_OPTIONS...   (DIR -j N ...)
set -euo pipefail

mode=$1
shift
case "$mode" in
  configure)
    if [ "${V:-}" = 1 ]; then
      echo "cmake $* -DCMAKE_RULE_MESSAGES=ON -DCMAKE_VERBOSE_MAKEFILE=ON"
      exec cmake "$@" -DCMAKE_RULE_MESSAGES=ON -DCMAKE_VERBOSE_MAKEFILE=ON
    fi
    # Warnings reach standard error; the progress lines go.
    exec cmake "$@" --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_VERBOSE_MAKEFILE=OFF >/dev/null
    ;;
  build)
    [ "${V:-}" = 1 ] && exec cmake --build "$@"
    # The compiler's warnings and errors all show; make's line per finished
    # target does not.
    cmake --build "$@" | sed -u '/^\[ *[0-9]*%\] Built target /d'
    ;;
  *)
    echo "usage: quiet-cmake.sh configure|build OPTIONS..."; exit 2
    ;;
esac
