#!/usr/bin/env bash
# Configures the one Release tree (build/release) that the run command, the
# benchmarks and the test script's run without sanitizers share, and builds
# the targets named (all when none is named). Prints the tree's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/release"
. "$top/scripts/ccache-env.sh"
# The program the user runs is built with CMake's Release flags (-O3): the
# live indicator updates measure about a third slower at -O2.
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG" \
      -DZK_WERROR=ON -DZK_TESTS=ON -DZK_BENCH=ON "${launcher[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
