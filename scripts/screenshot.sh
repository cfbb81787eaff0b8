#!/usr/bin/env bash
# Starts the real editor under Xvfb, answers its file dialog as a user would (typing a path in a
# folder with blanks and Persian letters), and saves a screenshot, so anyone can look at what
# users see:
#   scripts/screenshot.sh [SCENARIO] [output.png]
#     window           (default) the editor window on a copy of samples/layout1
#     window-layout0   the editor window on a copy of samples/layout0
#     message          the editor window with the message box for a wrong national code typed
#                      into the first worker's row
#     missing-partner  a worker file alone in its folder: the missing-header message box
#     check            the window on a copy of tests/fixtures/list-other-program after F9: the
#                      findings panel under the workers
#     next-month       the window on a copy of samples/today after Ctrl+M and Enter: next month's
#                      list open, with the note of what came over
# The default output is build/screenshots/SCENARIO.png. The editor is built in build/ like
# run.sh does, unless TARNWELL_EXE names a built one. SCREEN sets the virtual screen's size
# (default 1280x800).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scenario=window
if [[ $# -gt 0 && $1 != *.png ]]; then
  scenario=$1
  shift
fi
case $scenario in
  window | window-layout0 | message | missing-partner | check | next-month) ;;
  *) echo "unknown scenario '$scenario' (window, window-layout0, message, missing-partner, check, next-month)" >&2; exit 2 ;;
esac
out=${1:-build/screenshots/$scenario.png}
[[ $out = /* ]] || out=$root/$out
screen=${SCREEN:-1280x800}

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

folder="$work/ليست مهر 1403"
mkdir -p "$folder"
case $scenario in
  window | message) cp samples/layout1/DSKKAR00.DBF samples/layout1/DSKWOR00.DBF "$folder/" ;;
  window-layout0) cp samples/layout0/DSKKAR00.DBF samples/layout0/DSKWOR00.DBF "$folder/" ;;
  missing-partner) cp samples/layout1/DSKWOR00.DBF "$folder/" ;;  # the editor must say the header is missing
  check) cp tests/fixtures/list-other-program/DSKKAR00.DBF tests/fixtures/list-other-program/DSKWOR00.DBF "$folder/" ;;
  next-month) cp samples/today/DSKKAR00.DBF samples/today/DSKWOR00.DBF "$folder/" ;;
esac

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
export DISPLAY=:$display
Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

# The folder the editor remembers between runs goes to the scratch folder, not the user's.
XDG_CONFIG_HOME="$work/config" env -u QT_QPA_PLATFORM "$exe" >"$work/editor.log" 2>&1 &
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

# The file dialog: focus its window, type the path into the name field, then Enter. xdotool now
# and then drops a Persian letter; the dialog then says the file is not there, and the path is
# typed again.
dialog=$(wait_for_window "انتخاب فايل تامين اجتماعي")
sleep 0.5
accepted=
for _ in 1 2 3; do
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+a
  xdotool type --delay 25 "$folder/DSKWOR00.DBF"
  sleep 0.3
  xdotool key Return
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name "انتخاب فايل تامين اجتماعي" >/dev/null 2>&1 || { accepted=1; break; }
    sleep 0.1
  done
  [[ -n $accepted ]] && break
  xdotool key Return  # closes the dialog's message about the mistyped name
  sleep 0.3
done
[[ -n $accepted ]] || { echo "the file dialog did not take the path" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
if [[ $scenario == missing-partner ]]; then
  # The message box, captioned "خطا", over the empty editor window.
  box=$(wait_for_window "^خطا$")
  sleep 0.7
  import -window root "$out"
  xdotool windowfocus --sync "$box" key Return || true
else
  # Without a window manager nothing maximises the window: give it the whole screen, as a
  # maximised window has, then let it draw.
  window=$(wait_for_window "ويرايشگر فايل ليست تامين اجتماعي")
  xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "${screen%x*}" "${screen#*x}" || true
  sleep 1.5
  if [[ $scenario == check ]]; then
    xdotool windowfocus --sync "$window" key F9
    sleep 1.5
  fi
  if grep -v -q XDG_RUNTIME_DIR "$work/editor.log"; then
    echo "the editor said:" >&2
    cat "$work/editor.log" >&2
  fi
  if [[ $scenario == next-month ]]; then
    # Ctrl+M, then Enter takes the folder offered beside this one; the note comes up over the
    # new list.
    xdotool windowfocus --sync "$window" key ctrl+m
    wait_for_window "^ليست ماه بعد$" >/dev/null
    sleep 0.5
    xdotool key Return
    wait_for_window "^(جهت اطلاع|تامين اجتماعي)$" >/dev/null
    sleep 1
    import -window root "$out"
    xdotool key Return || true
  elif [[ $scenario == message ]]; then
    # The caret is on the first worker's national code: a wrong check digit, then Enter.
    xdotool windowfocus --sync "$window"
    xdotool type --delay 40 "0013542418"
    xdotool key Return
    wait_for_window "^تامين اجتماعي$" >/dev/null
    sleep 0.7
    import -window root "$out"
    xdotool key Return || true
  else
    import -window "$window" "$out"
  fi
fi
echo "saved $out"
sleep 0.3
