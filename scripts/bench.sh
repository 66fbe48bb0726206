#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in the Release tree
# (build/release, the tree the run command builds; the tests are configured
# too, for a test run without sanitizers), runs every benchmark program and
# prints one table of the results against the goals in bench/goals.tsv.
# Arguments are passed to every benchmark program (e.g. --benchmark_filter=).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
programs=()
for src in "$top"/bench/*.cpp; do
  programs+=("bench_$(basename "$src" .cpp)")
done
build=$("$top/scripts/release-tree.sh" "${programs[@]}")

results="$build/bench-results"
rm -rf "$results"
mkdir -p "$results"
status=0
for p in "${programs[@]}"; do
  echo "running $p" >&2
  # Short runs: each benchmark repeats for a fifth of a second at least.
  if ! "$build/bench/$p" --benchmark_min_time=0.2 --benchmark_format=json "$@" \
       >"$results/$p.json" 2>"$results/$p.log"; then
    echo "$p failed; log: $results/$p.log" >&2
    status=1
  fi
done
echo
python3 "$top/bench/report.py" "$top/bench/goals.tsv" "$results"/*.json || status=1
echo "results: $results"
exit "$status"
