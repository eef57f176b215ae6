#!/usr/bin/env bash
# Fuzzes the bitmap reader for FUZZ_SECONDS (60 by default), seeded with a
# corpus made here from valid and faulty bitmaps.
#
# Fails on any crash, hang, leak, sanitizer report or broken promise of the
# reader; the input that caused it is kept under the build directory's
# artifacts/. The fuzzer's own log goes to the build directory's fuzz.log;
# what it prints here is a verdict: the runs and the time, and on a fault
# the end of the log, which holds the report, and the input to replay.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}

echo "==> Configuring $build_dir/ with clang, libFuzzer and the sanitizers"
tools/configure-checked.sh "$build_dir" -DORVANE2_BUILD_FUZZ=ON -DBUILD_TESTING=OFF
echo "==> Building in $build_dir/"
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

log="$build_dir/fuzz.log"
echo "==> Fuzzing the reader for $seconds s; the fuzzer's log is in $log"
# A valid pair with the largest header is about 395 kB; room for that and more.
set +e
"$build_dir/fuzz/reader_fuzzer" "$corpus" "$seeds" \
  -max_total_time="$seconds" \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -max_len=450000 \
  -detect_leaks=1 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/" >"$log" 2>&1
status=$?
set -e

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
if [ "$status" -ne 0 ]; then
  echo "The fuzzer found a fault (status $status). The end of its log:"
  tail -n 40 "$log"
  echo "Inputs that show it, each replayed by $build_dir/fuzz/reader_fuzzer FILE:"
  find "$artifacts" -type f | sort
  exit 1
fi
echo "fuzz: ${runs:-?} runs in ${time:-$seconds} s, no fault found"
