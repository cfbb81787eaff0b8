#!/usr/bin/env bash
# Prints a sample list to PDF with tarnwell-list and renders its first page with pdftoppm, so
# anyone can look at the printed form without a printer:
#   scripts/printed-page.sh [SAMPLE] [output.png]
# SAMPLE is a folder under samples/ (default today); the default output is
# build/screenshots/printed-SAMPLE.png. tarnwell-list is built in build/ like run.sh does, unless
# TARNWELL_LIST_EXE names a built one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sample=${1:-today}
out=${2:-build/screenshots/printed-$sample.png}
[[ $out = /* ]] || out=$root/$out
[[ -f samples/$sample/DSKWOR00.DBF ]] || { echo "no sample list samples/$sample" >&2; exit 2; }

scripts/install-deps.sh test
exe=${TARNWELL_LIST_EXE:-}
if [[ -z $exe ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_TESTS=OFF >/dev/null
  cmake --build build --target tarnwell-list >/dev/null
  exe=$root/build/tools/list/tarnwell-list
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$exe" pdf "samples/$sample/DSKWOR00.DBF" "$work/list.pdf" >/dev/null
mkdir -p "$(dirname "$out")"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$work/list.pdf" "${out%.png}"
echo "$out"
