#!/bin/sh
# Time karunel-fonts takes to build a whole Asc16 + chs16 from each of Debian's fonts, against
# one write of 282,752 bytes (one chs16) flushed to disk, measured in the same run. Each figure is
# the median of several runs, the runs of all of them interleaved.
# Usage: bench/fonts_build_ratio.sh [path/to/karunel-fonts] [runs]
set -eu

exe=${1:-build/native/bin/karunel-fonts}
runs=${2:-9}
[ -x "$exe" ] || { echo "no $exe: cmake --build --preset native --target karunel-fonts" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

set -- \
  "unifont.otf" "/usr/share/fonts/opentype/unifont/unifont.otf" 0 \
  "guob16.pcf.gz" "/usr/share/fonts/X11/misc/guob16.pcf.gz" 0 \
  "wqy-zenhei.ttc (outlines)" "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc" 0
names="" i=0
while [ $# -gt 0 ]; do
  [ -f "$2" ] || { echo "missing $2: run tools/scripts/install-deps.sh" >&2; exit 1; }
  i=$((i + 1))
  eval "name_$i=\$1 font_$i=\$2 face_$i=\$3"
  names="$names $i"
  shift 3
done

now() { date +%s%N; }

# Microseconds one command takes, appended to the file of its samples.
sample() {
  file=$1
  shift
  start=$(now)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  echo $((($(now) - start) / 1000)) >>"$out/$file"
}

median() { sort -n "$out/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in $(seq "$runs"); do
  sample write dd if=/dev/zero of="$out/plain" bs=282752 count=1 conv=fsync status=none
  for i in $names; do
    eval "font=\$font_$i face=\$face_$i"
    # guob16 has no Asc16 glyphs (it holds only GB2312's double-byte characters), so its Asc16
    # comes from Unifont as the tool does it by default.
    case $font in
      *.pcf.gz) sample "build_$i" "$exe" build --chs16-from "$font" --out "$out/fonts" ;;
      *) sample "build_$i" "$exe" build --chs16-from "$font" --asc16-from "$font" \
           --chs16-face "$face" --asc16-face "$face" --out "$out/fonts" ;;
    esac
  done
done

write=$(median write)
echo "one write of 282,752 bytes (dd, flushed): $write us"
for i in $names; do
  eval "name=\$name_$i"
  build=$(median "build_$i")
  awk -v n="$name" -v b="$build" -v w="$write" \
    'BEGIN { printf "Asc16 + chs16 from %-26s %8.1f ms   ratio %6.1f\n", n ":", b / 1000, b / w }'
done
