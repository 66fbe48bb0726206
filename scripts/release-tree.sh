#!/usr/bin/env bash
# Configures the one Release tree (build/release) that the run command, the
# benchmarks and the test script's run without sanitizers share, and builds
# the targets named (all when none is named). Prints the tree's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/release"
. "$top/scripts/ccache-env.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_WERROR=ON \
      -DZK_TESTS=ON -DZK_BENCH=ON "${launcher[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" "${targets[@]}" >&2
echo "$build"
