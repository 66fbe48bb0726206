#!/usr/bin/env bash
# Shows the drawing layer's test card through the SDL presenter on a virtual
# X display (Xvfb) and writes what the window displays to a PNG.
#
#   scripts/capture-testcard.sh [out.png]
#
# Default output: build/artifacts/testcard.png. Builds the demo (Release,
# without tests) when it is missing; ZK_GDIDEMO names another build of it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build/artifacts/testcard.png}
"$top/scripts/deps.sh"

demo=${ZK_GDIDEMO:-}
if [ -z "$demo" ]; then
  build="$top/build/release"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZK_TESTS=OFF >/dev/null
  cmake --build "$build" --target zk_gdidemo
  demo="$build/tools/zk_gdidemo"
fi

mkdir -p "$(dirname "$out")"
out=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
# A sanitizer build of the demo would report the allocations SDL and the
# display libraries keep for the life of the process.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" "$demo" "$out"
echo "$out"
