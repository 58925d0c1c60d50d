#!/bin/bash
# Builds karunel.exe and the default fonts, and opens Karunel under Wine in a working folder.
#
#   tools/scripts/run-karunel-wine.sh [--shot FILE]
#
# With a display ($DISPLAY set) Karunel opens there and the script returns when you close it.
# Without one it starts its own X server, shows the tool working (types 啊 into the field and
# exports it), saves a screenshot of the dialog and closes it again.
#
# Environment: KARUNEL_RUN_DIR, the working folder (default run/: Asc16, chs16, CHR.ASM);
# KARUNEL_BUILD_DIR, where the builds go (default build/). The Wine prefix is kept in
# $KARUNEL_BUILD_DIR/wine-prefix, so only the first run waits for Wine to set it up.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --shot) shot="$2"; case "$shot" in /*) ;; *) shot="$PWD/$shot" ;; esac; shift 2 ;;
    *) echo "usage: run-karunel-wine.sh [--shot FILE]" >&2; exit 2 ;;
  esac
done
run_dir=${KARUNEL_RUN_DIR:-$root/run}
build_dir=${KARUNEL_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

"$root/tools/scripts/install-deps.sh"

cd "$root"
cmake --preset mingw -B "$build_dir/mingw" >/dev/null
cmake --build "$build_dir/mingw" -j "$jobs" >/dev/null
cmake --preset native -B "$build_dir/native" >/dev/null
cmake --build "$build_dir/native" -j "$jobs" --target make_default_fonts >/dev/null

karunel="$build_dir/mingw/shell/karunel.exe"
driver="$build_dir/mingw/tests/e2e/karunel_driver.exe"
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
"$build_dir/native/tools/make_default_fonts" --out "$run_dir" >/dev/null

# Recipe B: Chinese text in the controls is drawn (by Unifont) rather than as boxes.
session=("$root/tools/scripts/wine-session.sh" --fonts real --prefix "$build_dir/wine-prefix")

if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then
  echo "Karunel is opening in $run_dir; CHR.ASM goes there too."
  cd "$run_dir"
  exec "${session[@]}" --display -- wine "$karunel"
fi

shot=${shot:-$run_dir/karunel.png}
mkdir -p "$(dirname "$shot")"

# Shows the tool at work inside the session: 啊 typed, exported, the dialog photographed. Plain sh:
# bash would warn about the zh_CN locale that glibc may lack (Wine needs only the name).
demo='
  cd "$run_dir"
  wine "$karunel" &
  karunel_pid=$!
  # The driver'"'"'s own capture returns once the dialog'"'"'s picture has reached the X server.
  set -- $(wine "$driver" find "settext b0a1" click "capture $run_dir/client.ppm" layout |
           sed -n "s/^window //p")
  rm -f "$run_dir/client.ppm"
  import -display "$DISPLAY" -window root -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage "$shot"
  wine "$driver" close >/dev/null
  wait "$karunel_pid"
'
export run_dir karunel driver shot
"${session[@]}" -- sh -c "$demo"

echo "Screenshot: $shot"
echo "CHR.ASM:    $run_dir/CHR.ASM"
