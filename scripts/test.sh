#!/usr/bin/env bash
# Installs what is missing, builds the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them; then builds the fuzz targets
# with clang and runs each for a bounded time on its seeds.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build/test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DZK_SANITIZE=ON -DZK_WERROR=ON -DZK_TESTS=ON -DZK_BENCH=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
# Screenshots the tests take (the test card under Xvfb, ...) are kept here.
export ZK_ARTIFACT_DIR="$top/build/artifacts"
mkdir -p "$ZK_ARTIFACT_DIR"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build" && ctest --output-on-failure -j "$(nproc)"
echo "screenshots of the test run: $ZK_ARTIFACT_DIR"

# Fuzz targets (fuzz/CMakeLists.txt): a crash, a sanitizer report or a failed
# check fails the script; the input that caused it is kept in artifacts/.
fuzz="$top/build/fuzz"
cmake -S "$top/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$fuzz"
for target in lzw_decoder frame_cutter login_reply formula_container export_reader statement_parsers sto_reader \
    condition_reader; do
  mkdir -p "$fuzz/found/$target" "$fuzz/artifacts"
  if ! "$fuzz/$target" -max_total_time=20 -artifact_prefix="$fuzz/artifacts/$target-" \
       "$fuzz/found/$target" "$fuzz/corpus/$target" >"$fuzz/$target.log" 2>&1; then
    tail -n 60 "$fuzz/$target.log" >&2
    echo "fuzz target $target failed; log: $fuzz/$target.log" >&2
    exit 1
  fi
  echo "fuzz $target: $(grep -E '^Done' "$fuzz/$target.log" | tail -n 1)"
done
