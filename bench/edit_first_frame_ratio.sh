#!/bin/bash
# karunel-edit's start-up to the grid's first frame with a new font drawn from FONT at SIZE dots,
# against an empty window's first frame, both run in the same loop, and the ratio of their medians;
# then the peak memory with a few glyphs drawn against every glyph drawn. Offscreen unless
# QT_QPA_PLATFORM says otherwise.
# Usage: bench/edit_first_frame_ratio.sh path/to/edit_first_frame FONT SIZE [runs]
set -euo pipefail

first_frame=$(realpath "${1:?usage: $0 path/to/edit_first_frame FONT SIZE [runs]}")
font=$(realpath "${2:?usage: $0 path/to/edit_first_frame FONT SIZE [runs]}")
size=${3:?usage: $0 path/to/edit_first_frame FONT SIZE [runs]}
runs=${4:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR="$work"
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

"$first_frame" 2>/dev/null; "$first_frame" --from "$font" --size "$size" 2>/dev/null  # warm the caches
i=0
while [ "$i" -lt "$runs" ]; do
  t0=${EPOCHREALTIME/[.,]/}; "$first_frame" --from "$font" --size "$size" 2>/dev/null; t1=${EPOCHREALTIME/[.,]/}
  "$first_frame" 2>/dev/null; t2=${EPOCHREALTIME/[.,]/}
  echo "$((t1 - t0))" >>drawn.times
  echo "$((t2 - t1))" >>empty.times
  i=$((i + 1))
done
d=$(median <drawn.times)
e=$(median <empty.times)
echo "first frame, new font at $size dots: $d us (median of $runs)"
echo "first frame, empty window:          $e us"
awk -v d="$d" -v e="$e" 'BEGIN { printf "new font / empty = %.2f\n", d / e }'
echo "few glyphs drawn:  $("$first_frame" --from "$font" --size "$size" 2>&1 >/dev/null | grep peak)"
echo "all glyphs drawn:  $("$first_frame" --from "$font" --size "$size" --draw-all 2>&1 >/dev/null | grep peak)"
t0=${EPOCHREALTIME/[.,]/}; "$first_frame" --from "$font" --size "$size" --draw-all 2>/dev/null; t1=${EPOCHREALTIME/[.,]/}
echo "first frame and every glyph drawn: $((t1 - t0)) us"
