#!/bin/bash
# Builds karunel, the native Linux program, and the default fonts, and opens it in a working folder.
#
#   tools/scripts/run-karunel.sh [--shot FILE]
#
# With a display ($DISPLAY set) karunel opens there and the script returns when you close it.
# Without one (or with --shot) it starts its own X server (Xvfb), shows the tool working: types 啊
# into the field, presses Enter to export it, saves a screenshot of the window, and ends it. Each
# step is printed.
#
# Environment: KARUNEL_RUN_DIR, the working folder (default run/: Asc16, chs16, CHR.ASM);
# KARUNEL_BUILD_DIR, where the build goes (default build/, the native build in build/native).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --shot) shot="$2"; case "$shot" in /*) ;; *) shot="$PWD/$shot" ;; esac; shift 2 ;;
    *) echo "usage: run-karunel.sh [--shot FILE]" >&2; exit 2 ;;
  esac
done
run_dir=${KARUNEL_RUN_DIR:-$root/run}
build_dir=${KARUNEL_BUILD_DIR:-$root/build}/native
jobs=$(nproc 2>/dev/null || echo 2)

step() { echo "== $*"; }

step "installing what is missing (tools/scripts/install-deps.sh)"
"$root/tools/scripts/install-deps.sh"

step "building karunel and the font generator in $build_dir"
cd "$root"
cmake --preset native -B "$build_dir" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target karunel make_default_fonts >/dev/null

step "making the default fonts in $run_dir"
mkdir -p "$run_dir"
run_dir=$(cd "$run_dir" && pwd)
"$build_dir/tools/make_default_fonts" --out "$run_dir" | sed 's/^/   /'
karunel="$build_dir/bin/karunel"

if [ -n "${DISPLAY:-}" ] && [ -z "$shot" ]; then
  step "karunel is opening on $DISPLAY in $run_dir; CHR.ASM goes there too"
  cd "$run_dir"
  exec "$karunel"
fi

shot=${shot:-$run_dir/karunel-native.png}
mkdir -p "$(dirname "$shot")"
scratch=$(mktemp -d)
xvfb_pid=""
karunel_pid=""
finish() {
  [ -n "$karunel_pid" ] && kill "$karunel_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$scratch/display")"
export XDG_RUNTIME_DIR="$scratch"
step "started an X server (Xvfb) on $DISPLAY"

# The demo works in a folder of its own, made afresh, so its CHR.ASM holds just the one record.
demo_dir="$run_dir/demo-native"
rm -rf "$demo_dir" && mkdir -p "$demo_dir"
cp "$run_dir/Asc16" "$run_dir/chs16" "$demo_dir/"
cd "$demo_dir"
before=0
"$karunel" 2>"$scratch/karunel.log" &
karunel_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Karunel' | head -1)
step "karunel is running (process $karunel_pid, window $window) in $demo_dir"

xdotool windowfocus --sync "$window"
# xdotool reads its text in the locale's charset; a fresh machine's root may have none set.
LC_ALL=C.UTF-8 xdotool type --delay 50 '啊'
sleep 0.3
step "typed 啊: the field, the labels and the glyph show chs16 glyph 1410"
xdotool key Return
for _ in $(seq 50); do [ "$(stat -c %s CHR.ASM 2>/dev/null || echo 0)" -gt "$before" ] && break; sleep 0.1; done
step "pressed Enter: the glyph went to $demo_dir/CHR.ASM (GB2312, shown in UTF-8):"
iconv -f CP936 -t UTF-8 CHR.ASM | tr -d '\r' | tail -n 5 | sed 's/^/   /'

import -window "$window" "$shot"
step "screenshot of the window: $shot"

kill "$karunel_pid"
wait "$karunel_pid" 2>/dev/null || true
karunel_pid=""
step "karunel ended"
