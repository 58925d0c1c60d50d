#!/bin/bash
# Drags the thumb of karunel.exe (or of drag_probe.exe) under Wine with xdotool while xwd records
# what the X server shows, and says which frames show a label blank or a black square at the top
# left of the scroll bar. Not a test: the frames depend on timing; run it a few times.
#
#   tests/e2e/drag_frames.sh [--build DIR] [--theme on|off] [--prefix DIR] --out DIR karunel
#   tests/e2e/drag_frames.sh ... --out DIR probe idle|label|scroll
#
# The session has the real-font setup (Unifont as the System font at 144 dpi). --build is the
# mingw build (default build/mingw); --prefix keeps the Wine prefix for the next run. Frames go
# to DIR as PNGs of the dialog's window, with summary.txt.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/mingw"
theme=on
prefix=()
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --theme) theme="$2"; shift 2 ;;
    --prefix) prefix=(--prefix "$2"); shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) break ;;
  esac
done
case "${1:-}" in
  karunel) program=("$build/bin/karunel.exe") ;;
  probe) program=("$build/tests/e2e/drag_probe.exe" "${2:-idle}") ;;
  *) echo "usage: drag_frames.sh [--build DIR] [--theme on|off] [--prefix DIR] --out DIR karunel|probe MODE" >&2
     exit 2 ;;
esac
[ -n "$out" ] || { echo "drag_frames: --out DIR is needed" >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -f "$out"/frame-*.xwd "$out"/frame-*.png "$out"/summary.txt
work="$out/work"
mkdir -p "$work"
"$build/tests/e2e/host/make_default_fonts" --out "$work" >/dev/null

# Inside the session: start the program, put the pointer on the thumb (at position 0, right of
# the left arrow, which is as wide as the bar is high), record frames while dragging 40 steps of
# 4 pixels at 25 steps a second, then close the dialog.
drag='
  set -eu
  cd "$work"
  wine "$@" &
  program_pid=$!
  wine "$driver" find layout >"$out/layout.txt"
  set -- $(sed -n "s/^origin //p" "$out/layout.txt") $(sed -n "s/^control 1001 //p" "$out/layout.txt")
  bar_height=$(($6 - $4))
  x=$(($1 + $3 + bar_height + 10)); y=$(($2 + $4 + bar_height / 2))
  pointer() { LC_ALL=C.UTF-8 xdotool "$@"; }
  pointer mousemove $x $y
  sleep 0.5
  ( i=0; while [ ! -e "$out/stop" ]; do
      xwd -root -silent >"$out/frame-$(printf %04d $i).xwd"; i=$((i + 1)); done ) &
  recorder=$!
  sleep 0.3
  pointer mousedown 1
  for step in $(seq 1 40); do pointer mousemove $((x + 4 * step)) $y; sleep 0.04; done
  pointer mouseup 1
  sleep 0.5
  touch "$out/stop"
  wait $recorder
  rm -f "$out/stop"
  wine "$driver" close >/dev/null
  wait $program_pid
'
export out work
export driver="$build/tests/e2e/karunel_driver.exe"
"$root/tools/scripts/wine-session.sh" --fonts real --theme "$theme" "${prefix[@]}" -- \
  sh -c "$drag" drag "${program[@]}" >"$out/session.log" 2>&1
python3 "$root/tests/e2e/drag_frames.py" "$out" | tee "$out/summary.txt" | tail -n 1
