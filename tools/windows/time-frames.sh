#!/usr/bin/env bash
# Runs the Linux frame timer and the Windows one under wine in turn, ROUNDS
# times each, so both see the same machine, and prints the median of each
# and their ratio. Needs DISPLAY and a wine prefix (see bench-frame.sh).
#
#   tools/windows/time-frames.sh NATIVE_TIMER WINDOWS_TIMER IMAGE MASK ROUNDS
set -euo pipefail

# Mesa mallocs and frees megabytes of scene memory in every frame. Whether
# glibc keeps them or gives them back to the kernel, to be faulted in again
# zeroed in the next frame, depends on the largest block the process has freed
# before: a fresh Linux timer gives them back, wine's own start-up has already
# raised the thresholds. The same fixed thresholds on both sides (wine's host
# side is glibc too) leave only the drawing to compare.
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864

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
