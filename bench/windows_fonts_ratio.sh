#!/bin/bash
# Time karunel-fonts.exe under Wine takes to build HZK48S + HZK48T from AR PL SungtiL's outlines,
# against the Linux karunel-fonts doing the same in the same run, and the ratio of the two; the
# files both write are compared too. Each figure is the median of several runs, interleaved. Wine's
# start-up is in the Windows figure: it is what a user of the program under Wine waits for.
# Usage: bench/windows_fonts_ratio.sh [linux karunel-fonts] [karunel-fonts.exe] [runs]
set -euo pipefail

linux=${1:-build/native/bin/karunel-fonts}
windows=${2:-build/mingw/bin/karunel-fonts.exe}
runs=${3:-5}
font=/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
[ -x "$linux" ] || { echo "no $linux: cmake --build --preset native --target karunel-fonts" >&2; exit 1; }
[ -f "$windows" ] || { echo "no $windows: cmake --build --preset mingw --target karunel-fonts" >&2; exit 1; }
[ -f "$font" ] || { echo "missing $font: run tools/scripts/install-deps.sh" >&2; exit 1; }

if [ -z "${WINEPREFIX:-}" ]; then
  # One Wine session for every run, its server kept up between them.
  exec "$(dirname "$0")/../tools/scripts/wine-session.sh" --persistent -- "$0" "$linux" "$windows" "$runs"
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
build=(build --hanzi-from "$font" --hanzi-format hzk48s)

now() { date +%s%N; }

# Microseconds one command takes, appended to the file of its samples.
sample() {
  local file=$1
  shift
  local start
  start=$(now)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  echo $((($(now) - start) / 1000)) >>"$out/$file"
}

median() { sort -n "$out/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Wine's first start in a prefix sets the prefix up: not part of any figure.
wine "$windows" --help >/dev/null 2>&1 || true
for _ in $(seq "$runs"); do
  sample linux.us "$linux" "${build[@]}" --out "$out/linux"
  sample windows.us wine "$windows" "${build[@]}" --out "$out/windows"
done

for file in HZK48S HZK48T; do
  cmp -s "$out/linux/$file" "$out/windows/$file" || { echo "$file: the two builds differ" >&2; exit 1; }
done
linux_us=$(median linux.us)
windows_us=$(median windows.us)
awk -v l="$linux_us" -v w="$windows_us" -v n="$runs" 'BEGIN {
  printf "HZK48S + HZK48T from gbsn00lp.ttf, median of %d runs (the same bytes from both)\n", n
  printf "  Linux karunel-fonts:          %8.1f ms\n", l / 1000
  printf "  karunel-fonts.exe under Wine: %8.1f ms\n", w / 1000
  printf "  ratio Windows / Linux:        %8.2f\n", w / l
}'
