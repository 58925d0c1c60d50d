#!/bin/bash
# The Windows karunel-fonts.exe against the Linux karunel-fonts: each builds the same fonts from the
# same Debian fonts, and every file the two write must be the same bytes. Run inside a Wine session
# (tools/scripts/wine-session.sh), from the build's tests.
#
#   compare_builds.sh LINUX_PROGRAM WINDOWS_PROGRAM [CASE...]
#
# Without CASE every row of the table below runs; a CASE names rows to run (their first word).
set -euo pipefail

linux=$1 windows=$2
shift 2
if [ ! -x "$linux" ]; then
  echo "compare_builds: no Linux karunel-fonts at $linux: build the native preset first (cmake --build --preset native)" >&2
  exit 1
fi

sungtil=/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf
misc=/usr/share/fonts/X11/misc
# One row a case: its name, then the options of `build` that both programs are given.
cases="
sungtil12   --hanzi-from $sungtil --hanzi-format hzk12
sungtil16   --hanzi-from $sungtil --hanzi-format hzk16 --hanzi-out CHS16
sungtil24   --hanzi-from $sungtil --hanzi-format hzk24s
sungtil48   --hanzi-from $sungtil --hanzi-format hzk48s
wenquanyi   --chs16-from $misc/wenquanyi_12pt.pcf --asc16-from $misc/wenquanyi_12pt.pcf
guob16      --only chs16 --chs16-from $misc/guob16.pcf.gz
unifont     --chs16-from /usr/share/unifont/unifont.hex --asc16-from /usr/share/fonts/opentype/unifont/unifont.otf
latin1      --only asc16 --asc16-from /usr/share/unifont/unifont.hex --ascii-charset latin1
"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# compare NAME LINUX_OPTIONS WINDOWS_OPTIONS: both programs build into folders of their own, and
# every file must be the same bytes.
compare() {
  local name=$1 linux_options=$2 windows_options=$3 files
  mkdir -p "$work/$name/linux" "$work/$name/windows"
  # shellcheck disable=SC2086
  "$linux" build $linux_options --out "$work/$name/linux" >"$work/$name/linux.log" 2>&1 || {
    echo "$name: the Linux build failed:"; cat "$work/$name/linux.log"; failed=1; return; }
  # shellcheck disable=SC2086
  wine "$windows" build $windows_options --out "$work/$name/windows" >"$work/$name/windows.log" 2>&1 || {
    echo "$name: the Windows build failed:"; cat "$work/$name/windows.log"; failed=1; return; }
  files=$(cd "$work/$name/linux" && ls)
  if [ "$files" != "$(cd "$work/$name/windows" && ls)" ]; then
    echo "$name: the builds wrote different files: $files / $(cd "$work/$name/windows" && ls | tr '\n' ' ')"
    failed=1
    return
  fi
  for file in $files; do
    if ! cmp "$work/$name/linux/$file" "$work/$name/windows/$file"; then failed=1; fi
  done
  echo "$name: $(echo $files) the same bytes"
}

wanted() { [ $# -eq 1 ] || [[ " ${*:2} " == *" $1 "* ]]; }

while read -r name options; do
  [ -n "$name" ] || continue
  wanted "$name" "$@" && compare "$name" "$options" "$options"
done <<<"$cases"

# A font put into Windows' fonts folder is found by its file name alone.
if wanted installed "$@"; then
  cp "$sungtil" "$WINEPREFIX/drive_c/windows/Fonts/"
  compare installed "--hanzi-from $sungtil --hanzi-format hzk12" "--hanzi-from gbsn00lp.ttf --hanzi-format hzk12"
  rm -f "$WINEPREFIX/drive_c/windows/Fonts/gbsn00lp.ttf"
fi

# Paths in Chinese and Korean, to the source font, the output folder and the file name, reach the
# files whole: Hangul has no code in the ANSI code page (936) that argv and narrow paths go through.
if wanted unicode-paths "$@"; then
  mkdir -p "$work/字体한글"
  cp "$misc/guob16.pcf.gz" "$work/字体한글/国标16.pcf.gz"
  options="--hanzi-from $work/字体한글/国标16.pcf.gz --hanzi-format hzk16 --hanzi-out 宋体한16"
  compare unicode-paths "$options" "$options"
fi
exit $failed
