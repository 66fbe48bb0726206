#!/usr/bin/env bash
# Builds the test programs that run threads with ThreadSanitizer and runs
# them: the network clients, the login, re-login and speed-test threads, the
# message core of the platform layer and the trading engine with its
# simulated broker. Any ThreadSanitizer report fails the script; reports
# inside system libraries are suppressed in scripts/tsan.supp, one reason a
# line.
#
# JOBS sets the build's parallelism (default: the number of processors).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/tsan"
jobs="${JOBS:-$(nproc)}"

. "$top/scripts/ccache-env.sh"

start=$SECONDS
# -O1 -g1 keeps the instrumented build and its run quick and the reports'
# stacks readable.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g1" \
      -DZK_TSAN=ON -DZK_SANITIZE=OFF -DZK_TESTS=ON -DZK_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target test_net test_integration test_platform_user test_trading
echo "tsan build: $((SECONDS - start)) s"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 history_size=4 suppressions=$top/scripts/tsan.supp"
export ZK_ARTIFACT_DIR="$build/artifacts"
mkdir -p "$ZK_ARTIFACT_DIR"

# Each program with the tests of it that run threads.
programs=(
  "tests/test_net:*"
  # In this tree the integration program holds only the suites whose roads
  # run threads (tests/CMakeLists.txt names their sources).
  "tests/test_integration:*"
  "tests/test_platform_user:MessageTest.*:SocketNoticeTest.*:TimerTest.*"
  "tests/test_trading:*"
)
# The programs run side by side, as many at once as there are jobs.
start=$SECONDS
run_one() {
  local program=${1%%:*} filter=${1#*:}
  local name
  name=$(basename "$program")
  local log="$build/$name.log"
  if (cd "$build/tests" && "$build/$program" --gtest_filter="$filter" >"$log" 2>&1); then
    echo "tsan $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  else
    tail -n 80 "$log" >&2
    echo "tsan $name failed; log: $log" >&2
    touch "$build/$name.failed"
  fi
}
. "$top/scripts/side-by-side.sh"
status=0
side_by_side run_one "$build" "${programs[@]}" || status=1
echo "tsan run: $((SECONDS - start)) s"
exit "$status"
