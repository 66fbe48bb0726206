#!/usr/bin/env bash
# Fuzz targets (fuzz/CMakeLists.txt), built with clang, each run for a bounded
# time on its seeds, as many at once as there are jobs: a crash, a sanitizer
# report or a failed check fails the script; the input that caused it is kept
# in artifacts/. The stage has a fixed budget of wall-clock time
# (ZK_FUZZ_BUDGET seconds, 120 unless set), shared out over the targets and
# jobs, at least 5 s each, so that more targets do not make the test run
# longer; ZK_FUZZ_SECONDS sets the time of each target instead.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
budget=${ZK_FUZZ_BUDGET:-120}
fuzz="$top/build/fuzz"
. "$top/scripts/ccache-env.sh"
cmake -S "$top/fuzz" -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
cmake --build "$fuzz" -j "$jobs"

targets=(lzw_decoder frame_cutter login_reply formula_container export_reader statement_parsers sto_reader
         condition_reader page_reader drop_text ranking_reader board_format price_volume picture_reader exrights trend_models
         trend_layout bank_results margin_center_record link_targets password_reply
         f10_document news_index news_types board_ranking line_files screening_ranking alarm_file rtmsg_records
         formula_compiler profile_reader market_loader
         info_replies realtime_records http_answers trade_session)
mkdir -p "$fuzz/artifacts"
# The targets run in rounds of at most `jobs` at once; the budget is shared
# over the rounds.
count=${#targets[@]}
at_once=$(( jobs < count ? jobs : count ))
rounds=$(( (count + at_once - 1) / at_once ))
if [ -n "${ZK_FUZZ_SECONDS:-}" ]; then
  seconds=$ZK_FUZZ_SECONDS
else
  seconds=$(( budget / rounds ))
  [ "$seconds" -ge 5 ] || seconds=5
fi
echo "fuzz: ${#targets[@]} targets, $seconds s each, $jobs at once" >&2
run_one() {
  local target=$1
  mkdir -p "$fuzz/found/$target"
  if "$fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$fuzz/artifacts/$target-" \
       "$fuzz/found/$target" "$fuzz/corpus/$target" >"$fuzz/$target.log" 2>&1; then
    echo "fuzz $target: $(grep -E '^Done' "$fuzz/$target.log" | tail -n 1)"
  else
    tail -n 60 "$fuzz/$target.log" >&2
    echo "fuzz target $target failed; log: $fuzz/$target.log" >&2
    touch "$fuzz/$target.failed"
  fi
}
. "$top/scripts/side-by-side.sh"
side_by_side run_one "$fuzz" "${targets[@]}"
