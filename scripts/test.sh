#!/usr/bin/env bash
# The whole test run, in stages, each timed:
#   1. the tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   2. the threaded test programs built with ThreadSanitizer;
#   3. the same tests once more without sanitizers, in the Release tree that
#      the run command and the benchmarks use (the benchmark programs are
#      built there too, so that a change breaking one fails here);
#   4. the fuzz targets, built with clang, each for a bounded time on its
#      seeds.
# Test programs run as a few shards each (tests/CMakeLists.txt). Missing
# peers and tools fail the tests instead of skipping them (ZK_CI), since this
# script installs them all; the count of tests that still skipped is printed.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs
export ZK_CI=1

stages=()
stage_start=0
begin() { stage_start=$(date +%s); echo "== $1" >&2; }
end() {
  local took=$(( $(date +%s) - stage_start ))
  stages+=("$(printf '%-34s %5d s' "$1" "$took")")
  echo "== $1: $took s" >&2
}
summary() {
  echo "stage times (jobs: $jobs):"
  for s in "${stages[@]}"; do echo "  $s"; done
}
trap summary EXIT

. "$top/scripts/ccache-env.sh"

# The scenarios drive the real program under Xvfb with xdotool, and a
# machine loaded by the other shards can still delay an X event past a
# scenario's deadline. When only scenario shards failed, they run once more,
# alone; what failed the first time is printed, with the word "retried".
retry_scenarios() {
  local build=$1
  local failed="$build/Testing/Temporary/LastTestsFailed.log"
  [ -s "$failed" ] || return 1
  grep -qv ':test_integration\.[0-9]*$' "$failed" && return 1
  echo "retried: $(cut -d: -f2 "$failed" | tr '\n' ' ')" >&2
  python3 "$top/scripts/test-results.py" "before-retry tests" "$build/test-results" >&2 || true
  (cd "$build" && ctest --rerun-failed --output-on-failure -j "$jobs" --timeout 900)
}

# Runs the test programs of a tree through CTest and prints how many tests
# ran, failed and skipped, from the shards' result files.
run_tests() {
  local build=$1 label=$2
  rm -rf "$build/test-results"
  local status=0
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 900) || status=$?
  if [ "$status" -ne 0 ] && retry_scenarios "$build"; then status=0; fi
  python3 "$top/scripts/test-results.py" "$label" "$build/test-results" || status=1
  return "$status"
}

begin "dependencies"
"$top/scripts/deps.sh"
end "dependencies"

# Screenshots the tests take (the test card under Xvfb, ...) are kept here.
export ZK_ARTIFACT_DIR="$top/build/artifacts"
mkdir -p "$ZK_ARTIFACT_DIR"

begin "sanitizer build"
build="$top/build/test"
# Line tables are all the sanitizers' reports need; full debug information
# doubles the build's time. -O1 as the sanitizers advise: the tests, and the
# real program the scenarios drive, run in about 60 % of the time they take
# unoptimised.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" \
      -DZK_SANITIZE=ON -DZK_WERROR=ON -DZK_TESTS=ON -DZK_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
end "sanitizer build"

begin "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_tests "$build" "sanitizer tests"
unset ASAN_OPTIONS UBSAN_OPTIONS
end "sanitizer tests"
echo "screenshots of the test run: $ZK_ARTIFACT_DIR"

if [ -x "$top/scripts/test-tsan.sh" ]; then
  begin "thread sanitizer (build and run)"
  "$top/scripts/test-tsan.sh"
  end "thread sanitizer (build and run)"
fi

begin "release build"
release=$("$top/scripts/release-tree.sh" test_programs bench_programs)
end "release build"

begin "release tests"
run_tests "$release" "release tests"
end "release tests"

begin "fuzz targets"
"$top/scripts/test-fuzz.sh"
end "fuzz targets"
