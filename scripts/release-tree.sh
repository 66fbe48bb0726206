#!/usr/bin/env bash
# Configures the one Release tree (build/release) that the run command, the
# benchmarks and the test script's run without sanitizers share, and builds
# the targets named (all when none is named). Prints the tree's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/release"
. "$top/scripts/ccache-env.sh"
# -O2 rather than CMake's -O3 for Release: the benchmarks state their figures
# against baselines of the same build, and -O3 costs a good part more compile
# time for no figure the tests or benchmarks check.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
      -DZK_WERROR=ON -DZK_TESTS=ON -DZK_BENCH=ON "${launcher[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
