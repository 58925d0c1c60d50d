#!/bin/sh
# Sizes of karunel-export --lookup's outputs for 500 common hanzi at 16 and 24 dots, and the
# 8051 program of tests/mcu with them (SDCC's .mem). The 500 are the first 500 of GB2312's level-1
# hanzi (B0A1 on, which GB2312 orders by pinyin, not by frequency): a stand-in of the right size
# for the 500 most common characters. 16 dots: the chs16 the build makes from GNU Unifont;
# 24 dots: HZK24S, made here by karunel-fonts from the X11 24-px GB2312 Song (gb24st.pcf.gz).
# Usage: bench/lookup_sizes.sh [build folder, default build/native]
set -eu

build=${1:-build/native}
export_exe=$build/bin/karunel-export
fonts_exe=$build/bin/karunel-fonts
chs16=$build/share/karunel/chs16
for need in "$export_exe" "$fonts_exe" "$chs16"; do
  [ -e "$need" ] || { echo "no $need: cmake --build --preset native" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")/.." && pwd)
export_exe=$(cd "$(dirname "$export_exe")" && pwd)/$(basename "$export_exe")
chs16=$(cd "$(dirname "$chs16")" && pwd)/chs16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$fonts_exe" build --hanzi-from /usr/share/fonts/X11/misc/gb24st.pcf.gz --hanzi-format hzk24s \
  --out "$work" >/dev/null 2>&1

# One size's outputs: the C source and header, the image, and the 8051 program built with them.
measure() {
  label=$1
  shift
  dir=$work/$label
  mkdir "$dir"
  cd "$dir"
  data=$("$export_exe" --lookup -f c -o font.c "$@" 2>&1 | sed -n 's/.*: \([0-9]* bytes of data ([^)]*)\).*/\1/p')
  "$export_exe" --lookup -f bin -o font.bin "$@" 2>/dev/null
  sdcc -mmcs51 --model-large -c font.c
  sdcc -mmcs51 --model-large -I. "$here/tests/mcu/glyph_serial.c" font.rel -o glyph_serial.ihx
  rom=$(awk '/ROM\/EPROM\/FLASH/ { print $4 }' glyph_serial.mem)
  printf '%-18s %-52s %8s %7s %7s %9s\n' "$label" "$data" "$(wc -c <font.c)" "$(wc -c <font.h)" \
    "$(wc -c <font.bin)" "$rom"
  cd "$work"
}

printf '%-18s %-52s %8s %7s %7s %9s\n' "500 hanzi" "data (--lookup's report)" "font.c" "font.h" \
  "image" "8051 ROM"
measure "16 dots (chs16)" --chs16 "$chs16" --range chs16:1410-1909
measure "24 dots (HZK24S)" --hanzi "$work/HZK24S" --range hanzi:0-499
