#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in the Release tree
# (build/release, the tree the run command builds; the tests are configured
# too, for a test run without sanitizers), runs every benchmark program and
# prints one table of the results against the goals in bench/goals.tsv.
# Each benchmark runs three times; the table shows the median of the three,
# so that one noisy run does not decide a goal.
#
# usage: scripts/bench.sh [--unmet] [benchmark arguments...]
#   --unmet  runs again only the benchmarks whose goals the results of the
#            last run left unmet (a whole run is made first when there are
#            none); the table shows every goal, the ones run again with
#            their new figures.
# Other arguments are passed to every benchmark program (e.g.
# --benchmark_filter=).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
unmet=0
if [[ "${1:-}" == "--unmet" ]]; then
  unmet=1
  shift
fi
"$top/scripts/deps.sh"
programs=()
for src in "$top"/bench/*.cpp; do
  programs+=("bench_$(basename "$src" .cpp)")
done
build=$("$top/scripts/release-tree.sh" "${programs[@]}")
results="$build/bench-results"

# Runs one program; $2 names its result file, the rest are its arguments.
run() {
  local p=$1 out=$2
  shift 2
  echo "running $p" >&2
  # Short runs: each benchmark repeats for a fifth of a second at least.
  if ! "$build/bench/$p" --benchmark_min_time=0.2 --benchmark_repetitions=3 \
       --benchmark_report_aggregates_only=true --benchmark_format=json "$@" \
       >"$results/$out.json" 2>"$results/$out.log"; then
    echo "$p failed; log: $results/$out.log" >&2
    status=1
  fi
}

status=0
if [[ $unmet == 1 ]] && compgen -G "$results/bench_*.json" >/dev/null; then
  # The results of earlier runs again only; the newest file of a program
  # counts last, so a benchmark run again shows its new figures.
  mapfile -t earlier < <(ls -tr "$results"/bench_*.json)
  stamp=$(date +%Y%m%d%H%M%S)
  while IFS=$'\t' read -r p filter; do
    run "$p" "$p.unmet-$stamp" "--benchmark_filter=$filter" "$@"
  done < <(python3 "$top/bench/report.py" --unmet "$top/bench/goals.tsv" "${earlier[@]}")
else
  rm -rf "$results"
  mkdir -p "$results"
  for p in "${programs[@]}"; do
    run "$p" "$p" "$@"
  done
fi
echo
mapfile -t all < <(ls -tr "$results"/bench_*.json)
python3 "$top/bench/report.py" "$top/bench/goals.tsv" "${all[@]}" || status=1
echo "results: $results"
exit "$status"
