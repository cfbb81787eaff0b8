#!/usr/bin/env bash
# Lists of a thousand, a hundred thousand and a million workers (tarnwell-sample --layout 1), each
# path of the editor and the command-line tools measured beside its reference in the same run,
# runs of a path and its reference alternating, medians of wall and CPU time:
#   the table object's scan in shared mode (the grid's row map)  beside  cat of the file
#   the editor window's first screen and the time until its worker grid knows every row,
#   a typed edit in the worker grid (flat in the list's length)
#   tarnwell-dbf dump --iran-system                               beside  ogr2ogr -f CSV
#   tarnwell-dbf append of the dump, CPU and peak memory          beside  python3-dbf appending it
#   tarnwell-sample, peak memory
#   tarnwell-dbf pack with 10 % of the records deleted            beside  cp then sync of the copy
# and prints the table of figures the README quotes.
#   bash bench/million.sh BUILD_DIR [SIZE...]      (scripts/bench.sh passes build-bench;
#                                                   sizes default to 100000 1000000)
set -euo pipefail
build=${1:-build-bench}
shift || true
sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(100000 1000000)
exe=$build/bench/bench_editor_million_bench
sample=$build/tools/sample/tarnwell-sample
tool=$build/tools/dbf/tarnwell-dbf
for program in "$exe" "$sample" "$tool"; do
  [[ -x $program ]] || { echo "no $program: build with -DTARNWELL_BENCHMARKS=ON" >&2; exit 1; }
done
python=/usr/bin/python3
work=$(mktemp -d /var/tmp/tarnwell-million.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
results=$work/results
: >"$results"

# One run of a command under GNU time: "NAME SIZE wall_ms cpu_ms peak_kb" into the results.
measure() {
  local name=$1 size=$2 input=$3
  shift 3
  /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" <"$input" >/dev/null
  read -r wall user system peak <"$work/time"
  awk -v n="$name" -v s="$size" -v w="$wall" -v u="$user" -v y="$system" -v p="$peak" \
    'BEGIN { printf "%s %s %.1f %.1f %s\n", n, s, w * 1000, (u + y) * 1000, p }' >>"$results"
}

# A copy of a table with its records gone and its count 0, for appending into.
empty_copy() {
  "$python" - "$1" "$2" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
header = data[8] | data[9] << 8
open(sys.argv[2], 'wb').write(data[:4] + b'\0\0\0\0' + data[8:header])
EOF
}

# Every tenth record marked deleted.
mark_every_tenth() {
  "$python" - "$1" <<'EOF'
import sys
with open(sys.argv[1], 'r+b') as f:
    head = f.read(12)
    count = int.from_bytes(head[4:8], 'little')
    header = head[8] | head[9] << 8
    size = head[10] | head[11] << 8
    for n in range(10, count + 1, 10):
        f.seek(header + (n - 1) * size)
        f.write(b'*')
EOF
}

python_dbf_append='
import dbf, json, sys
table = dbf.Table(sys.argv[1], codepage="cp1256")
table.open(dbf.READ_WRITE)
for line in sys.stdin:
    record = json.loads(line)
    record.pop("_recno", None)
    table.append({key.lower(): value for key, value in record.items()})
table.close()
'

echo "lists: ${sizes[*]} workers (and 1000 for the edit) in $work" >&2
for size in 1000 "${sizes[@]}"; do
  measure sample "$size" /dev/null "$sample" --layout 1 --workers "$size" --seed 2025 "$work/lists/$size"
done

echo "the editor's paths" >&2
"$exe" "$work/lists" 1000 "${sizes[@]}" | awk '{ printf "%s %s %s %s 0\n", $1, $2, $3, $4 }' >>"$results"

for size in "${sizes[@]}"; do
  list=$work/lists/$size/DSKWOR00.DBF
  runs=5
  [[ $size -ge 1000000 ]] && runs=3
  echo "tools on $size workers" >&2
  "$tool" dump --iran-system "$list" >"$work/iran-$size.jsonl"
  "$tool" dump "$list" >"$work/plain-$size.jsonl"
  for ((run = 0; run < runs; run++)); do
    measure dump "$size" /dev/null "$tool" dump --iran-system "$list"
    rm -rf "$work/csv"
    measure ogr2ogr "$size" /dev/null ogr2ogr -f CSV "$work/csv" "$list"
  done
  # The copy keeps the list's file name, so that --iran-system takes the same columns as dump.
  mkdir -p "$work/append"
  for ((run = 0; run < runs; run++)); do
    empty_copy "$list" "$work/append/DSKWOR00.DBF"
    measure append "$size" "$work/iran-$size.jsonl" "$tool" append --iran-system "$work/append/DSKWOR00.DBF"
    # The date of the last change may differ; everything else must not.
    if [[ $run -eq 0 ]] && ! cmp -s <(tail -c +5 "$list") <(tail -c +5 "$work/append/DSKWOR00.DBF"); then
      echo "append: not the list byte for byte" >&2
    fi
    if [[ $size -le 100000 && $run -lt 2 ]]; then
      empty_copy "$list" "$work/PEER.DBF"
      measure python3-dbf "$size" "$work/plain-$size.jsonl" "$python" -c "$python_dbf_append" "$work/PEER.DBF"
    fi
  done
  rm -rf "$work/iran-$size.jsonl" "$work/plain-$size.jsonl" "$work/append" "$work/PEER.DBF"
  cp "$list" "$work/DELETED.DBF"
  mark_every_tenth "$work/DELETED.DBF"
  for ((run = 0; run < runs; run++)); do
    cp "$work/DELETED.DBF" "$work/PACK.DBF"
    sync "$work/PACK.DBF"
    measure pack "$size" /dev/null "$tool" pack "$work/PACK.DBF"
    rm -f "$work/COPY.DBF"
    measure cp+sync "$size" /dev/null sh -c "cp '$work/DELETED.DBF' '$work/COPY.DBF' && sync '$work/COPY.DBF'"
  done
  rm -f "$work/DELETED.DBF" "$work/PACK.DBF" "$work/COPY.DBF"
done

"$python" - "$results" "${sizes[@]}" <<'EOF'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    name, size, wall, cpu, peak = line.split()
    runs.setdefault((name, int(size)), []).append((float(wall), float(cpu), int(peak)))
sizes = [int(s) for s in sys.argv[2:]]
small, large = min(sizes), max(sizes)

def median(name, size, field):
    values = [r[field] for r in runs.get((name, size), [])]
    return statistics.median(values) if values else float('nan')
def wall(name, size): return median(name, size, 0)
def cpu(name, size): return median(name, size, 1)
def peak_mb(name, size): return max(r[2] for r in runs[(name, size)]) / 1024 if (name, size) in runs else float('nan')
def n(size): return f"{size:,}".replace(",", " ")

rows = []
def row(path, now, beside, ratio, goal, met):
    rows.append((path, now, beside, ratio, goal, "yes" if met else "NO"))

scan_ratio = wall("scan", 100000) / wall("cat", 100000)
row("The table object's scan in shared mode, 100 000 rows", f"{wall('scan', 100000):.1f} ms",
    f"`cat` of the file {wall('cat', 100000):.1f} ms", f"{scan_ratio:.2f}×", "≤ 1.5×", scan_ratio <= 1.5)
if large != 100000:
    r = wall("scan", large) / wall("cat", large)
    row(f"The same, {n(large)} rows", f"{wall('scan', large):.1f} ms", f"`cat` {wall('cat', large):.1f} ms",
        f"{r:.2f}×", "—", True)
for size, goal in ((large, 120), (100000, 60)):
    row(f"The editor's first screen, {n(size)} workers", f"{wall('first_screen', size):.1f} ms", "—", "—",
        f"≤ {goal} ms", wall("first_screen", size) <= goal)
for size in sorted(set((100000, large))):
    row(f"The worker grid knowing every row, {n(size)} workers (from the same start)",
        f"{wall('whole_map', size):.1f} ms", "—", "—", "—", True)
edit_small, edit_large = wall("edit", 1000), wall("edit", large)
row(f"A typed edit, leaving the row and repainting, 1 000 and {n(large)} rows",
    f"{edit_small:.2f} ms and {edit_large:.2f} ms", "—",
    f"{(edit_large - edit_small) * 1e6 / (large - 1000):+.2f} ms per million rows", "flat",
    edit_large <= edit_small * 1.25 + 0.5)
r = wall("dump", 100000) / wall("ogr2ogr", 100000)
row("`tarnwell-dbf dump --iran-system`, 100 000", f"{wall('dump', 100000) / 1000:.3f} s",
    f"`ogr2ogr -f CSV` {wall('ogr2ogr', 100000) / 1000:.2f} s", f"{r:.2f}×", "≤ 0.15×", r <= 0.15)
r = cpu("append", 100000) / cpu("python3-dbf", 100000)
row("`tarnwell-dbf append`, 100 000 JSON lines (CPU)", f"{cpu('append', 100000) / 1000:.3f} s",
    f"python3-dbf {cpu('python3-dbf', 100000) / 1000:.1f} s", f"{r:.3f}×", "≤ 0.07×", r <= 0.07)
row("`tarnwell-dbf append` peak memory", f"{peak_mb('append', 100000):.1f} MB at 100 000, {peak_mb('append', large):.1f} MB at {n(large)}",
    f"python3-dbf {peak_mb('python3-dbf', 100000):.0f} MB", "—", "flat in the input's length",
    peak_mb("append", large) <= peak_mb("append", 100000) * 1.2 + 2)
row(f"`tarnwell-sample` peak memory, {n(large)} workers",
    f"{peak_mb('sample', large):.1f} MB (1 000: {peak_mb('sample', 1000):.1f} MB)", "—", "—", "flat",
    peak_mb("sample", large) <= peak_mb("sample", 1000) * 1.2 + 2)
for size in sorted(set((100000, large))):
    r = wall("pack", size) / wall("cp+sync", size)
    row(f"`tarnwell-dbf pack`, 10 % deleted, {n(size)}", f"{wall('pack', size):.0f} ms",
        f"`cp` then `sync` {wall('cp+sync', size):.0f} ms", f"{r:.2f}×", "≤ 1.2×", r <= 1.2)

print()
print("| Path | Now | Beside | Ratio | Goal | Met |")
print("|---|---|---|---|---|---|")
for r in rows: print("| " + " | ".join(r) + " |")
print()
print("CPU time (ms, medians):")
for (name, size) in sorted(runs, key=lambda k: (k[0], k[1])):
    print(f"  {name:12} {n(size):>9}  wall {wall(name, size):10.1f}  cpu {cpu(name, size):10.1f}")
EOF
