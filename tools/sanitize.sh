#!/usr/bin/env bash
# Builds the program and every test with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer, then runs the whole test suite under a private
# Xvfb. Any memory error, leak or undefined behaviour fails the run.
#
# Every process writes its reports to a file of its own under the build directory,
# so a report survives even when a test kills the program that made it; the
# files are printed at the end and any one of them fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${JOBS:-$(nproc)}

echo "==> Configuring $build_dir/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer"
tools/configure-checked.sh "$build_dir" -DBUILD_TESTING=ON
echo "==> Building in $build_dir/"
tools/quiet-cmake.sh build "$build_dir" -j "$jobs"

reports="$PWD/$build_dir/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"

# Inherited by the program the tests start, so it runs checked as well.
# Leaks that the graphics stack itself makes are listed, with the reason, in
# the suppression file; nothing of the program's own is.
log="log_path=$reports/report:log_exe_name=1"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1:$log"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:report_error_type=1:$log"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer || true)}

# The GL vendor library and the driver it loads are unloaded with dlclose()
# before the leak check at exit runs, which leaves their allocations without a
# module name that a suppression could match.
#
# Loaded up front they stay. Only the tests get them; the X server starts
# without.
gl_libraries=$(dpkg -L libglx-mesa0 libgl1-mesa-dri 2>/dev/null | grep -E '/(libGLX_mesa\.so\.0|swrast_dri\.so)$' | tr '\n' ' ')
if [ "$(wc -w <<<"$gl_libraries")" -ne 2 ]; then
  echo "Cannot find libGLX_mesa.so.0 and swrast_dri.so (packages libglx-mesa0, libgl1-mesa-dri)"
  exit 1
fi

echo "==> Testing in $build_dir/, the program checked too; reports go to $build_dir/sanitizer-reports/"
set +e
tools/with-xvfb.sh env LD_PRELOAD="${gl_libraries% }" \
  tools/run-tests.sh "$build_dir" "$jobs"
status=$?
set -e

found=$(find "$reports" -type f | sort)
if [ -n "$found" ]; then
  for report in $found; do
    echo "=== sanitizer report: $report"
    cat "$report"
  done
  echo "The checked run found faults; the reports are above."
  exit 1
fi
exit "$status"
