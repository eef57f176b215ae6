#!/usr/bin/env bash
# Fuzzes the bitmap reader for FUZZ_SECONDS (60 by default), seeded with a
# corpus made here from valid and faulty bitmaps.
#
# Fails on any crash, hang, leak, sanitizer report or broken promise of the
# reader; the input that caused it is kept under the build directory's
# artifacts/ and printed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}

tools/configure-checked.sh "$build_dir" -DORVANE2_BUILD_FUZZ=ON -DBUILD_TESTING=OFF
tools/quiet-cmake.sh build "$build_dir" -j "$jobs" --target reader_fuzzer make_corpus

# Fresh seeds and an empty working corpus on every run, so each run starts
# from the same place and takes the same time.
seeds="$build_dir/seeds"
corpus="$build_dir/corpus"
artifacts="$build_dir/artifacts"
rm -rf "$seeds" "$corpus" "$artifacts"
mkdir -p "$seeds" "$corpus" "$artifacts"
"$build_dir/fuzz/make_corpus" "$seeds"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}

# A valid pair with the largest header is about 395 kB; room for that and more.
set +e
"$build_dir/fuzz/reader_fuzzer" "$corpus" "$seeds" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -max_len=450000 \
  -detect_leaks=1 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
status=$?
set -e

if [ "$status" -ne 0 ]; then
  echo "The fuzzer found a fault (status $status). Inputs that show it:"
  ls -l "$artifacts"
  echo "Replay one with: $build_dir/fuzz/reader_fuzzer FILE"
  exit 1
fi
