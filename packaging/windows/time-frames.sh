#!/usr/bin/env bash
# Runs the Linux frame timer and the Windows one under wine in turn, ROUNDS
# times each, so both see the same machine, and prints the median of each
# and their ratio. Needs DISPLAY and a wine prefix (see bench-frame.sh).
#
#   packaging/windows/time-frames.sh NATIVE_TIMER WINDOWS_TIMER IMAGE MASK ROUNDS
set -euo pipefail

# Each timer keeps the renderer's per-frame scratch memory as its program
# does (see KeepGraphicsScratchMemory), so only the drawing is compared.

native=() wine=()
for _ in $(seq "$5"); do
  native+=("$("$1" "$3" "$4" | sed -n 's/^frame: \([0-9.]*\) ms$/\1/p')")
  wine+=("$(wine "$2" "$3" "$4" 2>/dev/null | tr -d '\r' | sed -n 's/^frame: \([0-9.]*\) ms$/\1/p')")
done

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
native_ms=$(median "${native[@]}")
wine_ms=$(median "${wine[@]}")
echo "Linux runs (ms): ${native[*]}"
echo "wine runs (ms):  ${wine[*]}"
awk -v n="$native_ms" -v w="$wine_ms" 'BEGIN { printf "frame under wine: %.3f ms, Linux %.3f ms, ratio %.2f\n", w, n, w / n }'
