#!/bin/sh
# Time karunel-export takes to draw 温度设置 straight from a TrueType font (--hanzi-from), against
# building the whole font with karunel-fonts and exporting the same four glyphs from it, measured
# in the same run, at 12 px (hinted) and 24 px. Each figure is the median of several runs, the runs
# of all of them interleaved.
# Usage: bench/drawn_export_ratio.sh [bin folder] [runs]
set -eu

bin=${1:-build/native/bin}
runs=${2:-9}
for exe in karunel-export karunel-fonts; do
  [ -x "$bin/$exe" ] || { echo "no $bin/$exe: cmake --build --preset native" >&2; exit 1; }
done
font=/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
[ -f "$font" ] || { echo "missing $font: run tools/scripts/install-deps.sh" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
text=温度设置

now() { date +%s%N; }

# Microseconds the commands given as one shell string take, appended to the file of its samples.
sample() {
  file=$1
  start=$(now)
  sh -c "$2" >/dev/null 2>&1 || { echo "failed: $2" >&2; exit 1; }
  echo $((($(now) - start) / 1000)) >>"$out/$file"
}

median() { sort -n "$out/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do
  for size in 12 24; do
    format=${size}x${size},rows,gb2312@A1-F7
    sample "drawn_$size" "'$bin/karunel-export' --hanzi-from '$font' --size $size -f c -o '$out/drawn.c' $text"
    sample "built_$size" "'$bin/karunel-fonts' build --hanzi-from '$font' --hanzi-format $format \
      --hanzi-out H$size --out '$out/fonts' && '$bin/karunel-export' --hanzi '$out/fonts/H$size' \
      --hanzi-format $format -f c -o '$out/built.c' $text"
  done
done

for size in 12 24; do
  drawn=$(median "drawn_$size")
  built=$(median "built_$size")
  awk -v s="$size" -v d="$drawn" -v b="$built" 'BEGIN {
    printf "%s px: drawn from the font %7.1f ms, whole font built then exported %7.1f ms   ratio %5.2f\n",
      s, d / 1000, b / 1000, d / b }'
done
