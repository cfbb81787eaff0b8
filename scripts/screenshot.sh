#!/usr/bin/env bash
# Starts the real editor under Xvfb, answers its file dialog as a user would (typing the path of
# a worker file whose header file is missing, in a folder with blanks and Persian letters), and
# saves a screenshot of the missing-partner message box, so anyone can look at what users see.
#   scripts/screenshot.sh [output.png]      (default: build/screenshots/missing-partner.png)
# The editor is built in build/ like run.sh does, unless TARNWELL_EXE names a built one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=${1:-build/screenshots/missing-partner.png}
[[ $out = /* ]] || out=$root/$out

scripts/install-deps.sh test
exe=${TARNWELL_EXE:-}
if [[ -z $exe ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWELL_TESTS=OFF >/dev/null
  cmake --build build --target tarnwell >/dev/null
  exe=$root/build/src/editor/tarnwell
fi

work=$(mktemp -d /tmp/tarnwell-shot.XXXXXX)
xvfb_pid=
editor_pid=
cleanup() {
  [[ -n $editor_pid ]] && kill "$editor_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A worker file alone in its folder: the editor must say that the header file is missing.
folder="$work/ليست مهر 1403"
mkdir -p "$folder"
if [[ -f samples/layout1/DSKWOR00.DBF ]]; then
  cp samples/layout1/DSKWOR00.DBF "$folder/"
else
  printf 'placeholder' >"$folder/DSKWOR00.DBF"
fi

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

env -u QT_QPA_PLATFORM "$exe" >"$work/editor.log" 2>&1 &
editor_pid=$!

wait_for_window() {  # name pattern -> window id
  local id=
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$editor_pid" 2>/dev/null || { echo "the editor ended early:" >&2; cat "$work/editor.log" >&2; return 1; }
    sleep 0.1
  done
  echo "no window named '$1' appeared" >&2
  return 1
}

# The file dialog: focus its window and type the path into the name field, then Enter.
dialog=$(wait_for_window "انتخاب فايل تامين اجتماعي")
sleep 0.5
xdotool windowfocus --sync "$dialog"
xdotool type --delay 15 "$folder/DSKWOR00.DBF"
sleep 0.3
xdotool key Return

# The message box, captioned "خطا".
box=$(wait_for_window "^خطا$")
sleep 0.7
mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "saved $out"

# Answer the box and close the editor.
xdotool windowfocus --sync "$box" key Return || true
sleep 0.3
