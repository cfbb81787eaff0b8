#!/usr/bin/env bash
# Long fuzzing runs, outside the test command: builds the fuzz targets with clang, libFuzzer
# and the sanitizers in build-fuzz/, then runs each target (or those matching $1) for
# FUZZ_SECONDS (default 300) on its seed folder, keeping what it finds in build-fuzz/corpus/.
# A target that names other targets in fuzz/<layer>/<target>.seeds starts from their seeds and
# from what their long runs found too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNWELL_GUI=OFF \
  -DTARNWELL_SANITIZE=ON -DTARNWELL_FUZZ=ON >/dev/null
cmake --build build-fuzz
seconds=${FUZZ_SECONDS:-300}
pattern=${1:-}
for exe in build-fuzz/fuzz/fuzz_*; do
  [[ -x "$exe" && -f "$exe" ]] || continue
  name=$(basename "$exe")
  [[ -z "$pattern" || "$name" == *"$pattern"* ]] || continue
  layer=${name#fuzz_}; target=${layer#*_}; layer=${layer%%_"$target"}
  work=build-fuzz/corpus/$name; mkdir -p "$work"
  seeds=()
  for d in fuzz/*/corpus/*; do
    [[ "fuzz_$(basename "$(dirname "$(dirname "$d")")")_$(basename "$d")" == "$name" ]] && seeds+=("$d")
  done
  if [[ -f "fuzz/$layer/$target.seeds" ]]; then
    while read -r other; do
      [[ -d "fuzz/$layer/corpus/$other" ]] && seeds+=("fuzz/$layer/corpus/$other")
      [[ -d "build-fuzz/corpus/fuzz_${layer}_$other" ]] && seeds+=("build-fuzz/corpus/fuzz_${layer}_$other")
    done < "fuzz/$layer/$target.seeds"
  fi
  echo "== $name for ${seconds}s"
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 "$work" "${seeds[@]}" \
    2>&1 | tail -n 3
done
