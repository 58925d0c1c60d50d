#!/bin/bash
# Builds karunel.exe and the default fonts, and opens Karunel under Wine in a working folder.
#
#   tools/scripts/run-karunel-wine.sh [--shot FILE]
#
# With a display ($DISPLAY set) Karunel opens there, in run/, and the script returns when you
# close it; CHR.ASM in run/ grows by a record at each export, as it would on Windows.
# Without a display (or with --shot) it starts its own X server and shows the tool working in a
# folder of its own, run/demo/, made afresh each time: types 啊 into the field, exports it (so
# run/demo/CHR.ASM holds that one record), saves a screenshot of the dialog and closes it.
#
# It says what it does at each step; the tools' own output goes to a log file
# ($KARUNEL_BUILD_DIR/run-karunel-wine.log), whose path and last lines it prints on a failure.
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
prefix="$build_dir/wine-prefix"
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
log="$build_dir/run-karunel-wine.log"
: >"$log"
# The terminal, for the failure note: a step that fails may exit while its output still goes to
# the log.
exec 3>&2

step_count=5
step_number=0
step_name=""
# Announces the next step; its tools write to the log.
step() {
  step_number=$((step_number + 1))
  step_name="$1"
  echo "[$step_number/$step_count] $1"
  echo "=== $1" >>"$log"
}
on_failure() {
  local status=$?
  [ "$status" = 0 ] && return
  {
    echo "run-karunel-wine: step $step_number ($step_name) failed, status $status. The end of its log:"
    tail -n 15 "$log" | sed 's/^/  /'
    echo "The whole log: $log"
  } >&3
}
trap on_failure EXIT

step "Debian packages: checking, and installing what is missing"
"$root/tools/scripts/install-deps.sh" >>"$log" 2>&1

step "Building karunel.exe ($build_dir/mingw) and the font generator ($build_dir/native); the first build takes a few minutes"
cd "$root"
{
  cmake --preset mingw -B "$build_dir/mingw"
  cmake --build "$build_dir/mingw" -j "$jobs"
  cmake --preset native -B "$build_dir/native"
  cmake --build "$build_dir/native" -j "$jobs" --target make_default_fonts
} >>"$log" 2>&1
karunel="$build_dir/mingw/bin/karunel.exe"
driver="$build_dir/mingw/tests/e2e/karunel_driver.exe"

# The real-fonts setup (144 dpi, System drawn by Unifont): the controls' Chinese text is drawn,
# not shown as boxes as with --fonts raster (see wine-session.sh).
session=("$root/tools/scripts/wine-session.sh" --fonts real --prefix "$prefix" --locales "$build_dir/mingw/tests/locales")

headless=1
[ -n "${DISPLAY:-}" ] && [ -z "$shot" ] && headless=0
if [ "$headless" = 1 ]; then
  # The demo's own folder, made afresh, so its CHR.ASM holds the demo's record and nothing else.
  mkdir -p "$run_dir"
  work_dir="$(cd "$run_dir" && pwd)/demo"
  rm -rf "$work_dir"
else
  work_dir="$run_dir"
fi
mkdir -p "$work_dir"
work_dir=$(cd "$work_dir" && pwd)

step "Fonts: making Asc16 and chs16 from GNU Unifont in $work_dir"
"$build_dir/native/tools/make_default_fonts" --out "$work_dir" >>"$log" 2>&1

if [ -f "$prefix/system.reg" ]; then
  step "Wine prefix: $prefix (set up by an earlier run)"
else
  step "Wine prefix: setting up $prefix (first time, about a minute)"
fi
"${session[@]}" -- true >>"$log" 2>&1

if [ "$headless" = 0 ]; then
  step "Starting Karunel in $work_dir; CHR.ASM goes there too. Close the dialog to end."
  cd "$work_dir"
  "${session[@]}" --display -- wine "$karunel" >>"$log" 2>&1
  exit 0
fi

shot=${shot:-$work_dir/karunel.png}
mkdir -p "$(dirname "$shot")"
step "Starting Karunel on a virtual display in $work_dir: typing 啊, exporting it, taking a screenshot"

# Shows the tool at work inside the session: 啊 typed, exported, the dialog photographed. Plain sh:
# bash would warn about the zh_CN locale that glibc may lack (Wine needs only the name).
demo='
  set -e
  cd "$work_dir"
  wine "$karunel" &
  karunel_pid=$!
  # The driver'"'"'s own capture returns once the dialog'"'"'s picture has reached the X server.
  set -- $(wine "$driver" find "settext b0a1" click "capture $work_dir/client.ppm" layout |
           sed -n "s/^window //p")
  rm -f "$work_dir/client.ppm"
  import -display "$DISPLAY" -window root -crop "$(($3 - $1))x$(($4 - $2))+$1+$2" +repage "$shot"
  wine "$driver" close >/dev/null
  wait "$karunel_pid"
'
export work_dir karunel driver shot
"${session[@]}" -- sh -c "$demo" >>"$log" 2>&1

echo "Screenshot: $shot"
echo "CHR.ASM:    $work_dir/CHR.ASM"
