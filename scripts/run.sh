#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the run tree and
# starts the program from its program folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
build="$top/build/release"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_TESTS=OFF >/dev/null
cmake --build "$build"
tree="$top/build/runtree"
"$top/tools/runtree/make-run-tree.sh" "$build" "$tree"
cd "$tree/Zenk/bin"
exec ./zenk "$@"
