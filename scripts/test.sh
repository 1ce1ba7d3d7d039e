#!/usr/bin/env bash
# Builds everything if needed and runs every test: one line per failing test, then a summary.
#   --sanitize  the same suite built with AddressSanitizer and UndefinedBehaviorSanitizer in
#               build-sanitize/, with time limits that allow for the slower build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARKGAME_BUILD_DIR:-$root/build}
timeout=300
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=${PARKGAME_SANITIZE_BUILD_DIR:-$root/build-sanitize}
  export PARKGAME_CMAKE_ARGS="-DPARKGAME_SANITIZE=ON -DPARKGAME_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  timeout=900
fi
if [ $# -ne 0 ]; then
  echo "usage: scripts/test.sh [--sanitize]" >&2
  exit 2
fi
PARKGAME_BUILD_DIR=$build bash "$root/scripts/build.sh"

mkdir -p "$build/Testing"
log=$build/Testing/test-output.log
status=0
ctest --test-dir "$build" --parallel "$(nproc)" --timeout "$timeout" --output-on-failure >"$log" 2>&1 || status=$?
# ctest's progress lines: "  7/480 Test   #7: Suite.Name ......***Failed    0.11 sec"
# (skipped tests count in ctest's summary, not here).
grep -vE '\*\*\*Skipped' "$log" |
  sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) [ .]*(\*\*\*|Not Run|Exception)(.*)$/FAILED \1: \2\3/p' |
  sed -E 's/\*\*\*//; s/ +/ /g' || true
summary=$(grep -E "tests passed|No tests were found" "$log" || true)
echo "test: ${summary:-ctest gave no summary (status $status)}"
if [ "$status" -ne 0 ]; then
  # PARKGAME_TEST_VERBOSE=1 (CI) shows what the failing tests printed.
  if [ "${PARKGAME_TEST_VERBOSE:-0}" = 1 ]; then
    grep -vE '^ +Start +[0-9]+: | Passed +[0-9.]+ sec$' "$log" | tail -n 400
  fi
  echo "test: the full output is in $log; one test again: $build/parkgame_tests --gtest_filter=Suite.Name"
fi
exit "$status"
