#!/usr/bin/env bash
# Benchmarks, outside the test command: builds in Release (build-bench/) and runs every
# benchmark program and script (or those matching $1; `scripts/bench.sh million` runs the lists
# of a hundred thousand and a million workers alone and prints their table). Each measures its
# reference (memcpy, cat, cp, the raw engine, a peer reader) in the same run, so the ratios are
# the figures to read.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_TESTS=OFF \
  -DTARNWELL_BENCHMARKS=ON >/dev/null
cmake --build build-bench
pattern=${1:-}
for exe in build-bench/bench/bench_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name=$(basename "$exe")
  [[ $name == bench_editor_million_bench ]] && continue  # bench/million.sh runs it on its lists
  [[ -z "$pattern" || "$name" == *"$pattern"* ]] || continue
  echo "== $name"
  "$exe" --benchmark_counters_tabular=true
done
for script in bench/*.sh; do
  [[ -f "$script" ]] || continue
  [[ -z "$pattern" || "$(basename "$script")" == *"$pattern"* ]] || continue
  echo "== $script"
  bash "$script" build-bench
done
