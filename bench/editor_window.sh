#!/usr/bin/env bash
# Peak memory of the editor window on generated lists of 10 000 and 100 000 workers: each case of
# the window benchmark runs alone under GNU time, so "Maximum resident set size" is that case's
# own peak. The list document opening the same list without a window is the reference; the
# window's growth from 10 000 to 100 000 workers, per worker, is what the list costs it.
#   bash bench/editor_window.sh BUILD_DIR      (scripts/bench.sh passes build-bench)
set -euo pipefail
build=${1:-build-bench}
exe=$build/bench/bench_editor_window_bench
sample=$build/tools/sample/tarnwell-sample
[[ -x $exe && -x $sample ]] || { echo "no $exe or $sample: build with -DTARNWELL_BENCHMARKS=ON" >&2; exit 1; }
lists=$(mktemp -d /tmp/tarnwell-window-lists.XXXXXX)
trap 'rm -rf "$lists"' EXIT
for workers in 10000 100000; do "$sample" --workers "$workers" --seed 2025 "$lists/$workers" >/dev/null; done
export TARNWELL_BENCH_LISTS=$lists QT_QPA_PLATFORM=offscreen

declare -A peak
printf '%-32s %8s %14s %10s\n' case workers "peak RSS (kB)" "time (ms)"
for name in BM_DocumentOpenList BM_WindowOpenAndFirstScreen BM_WindowJumpToLastRowAndBack; do
  for workers in 10000 100000; do
    log=$(mktemp)
    /usr/bin/time -v "$exe" --benchmark_filter="^$name/$workers\$" --benchmark_format=csv >"$log.csv" 2>"$log"
    peak[$name/$workers]=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$log")
    ms=$(awk -F, -v n="\"$name/$workers\"" '$1 == n { printf "%.1f", $3 }' "$log.csv")
    printf '%-32s %8s %14s %10s\n' "$name" "$workers" "${peak[$name/$workers]}" "$ms"
    rm -f "$log" "$log.csv"
  done
done
for name in BM_DocumentOpenList BM_WindowOpenAndFirstScreen; do
  growth=$(( (${peak[$name/100000]} - ${peak[$name/10000]}) * 1024 / 90000 ))
  echo "$name: $growth bytes more per worker from 10 000 to 100 000 workers"
done
