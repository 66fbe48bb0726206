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

launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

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
  "tests/test_integration:LoginChainTest.*:InfoLoginTest.*:InfoDataTest.*:RealtimeRoadTest.*:LoginPanelTest.*:SpeedTestDialogsTest.*:SocketLoopbackTest.*"
  "tests/test_platform_user:MessageTest.*:SocketNoticeTest.*:TimerTest.*"
  "tests/test_trading:*"
)
start=$SECONDS
failed=0
for entry in "${programs[@]}"; do
  program=${entry%%:*}
  filter=${entry#*:}
  log="$build/$(basename "$program").log"
  if (cd "$build/tests" && "$build/$program" --gtest_filter="$filter" >"$log" 2>&1); then
    echo "tsan $(basename "$program"): $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  else
    tail -n 80 "$log" >&2
    echo "tsan $(basename "$program") failed; log: $log" >&2
    failed=1
  fi
done
echo "tsan run: $((SECONDS - start)) s"
exit "$failed"
