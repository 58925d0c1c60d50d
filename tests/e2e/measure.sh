#!/bin/bash
# Prints karunel.exe's update speed under Wine, as a ratio to a baseline measured in the same run,
# and its GDI objects and memory after 100 and 100,000 updates. Not a test: nothing is asserted.
#
#   tests/e2e/measure.sh [BUILD_DIR] [ROUNDS]     BUILD_DIR: a mingw build (default build/mingw)
#
# Two setups, each in a Wine session of its own:
#   pinned   - Xvfb, wineserver, karunel.exe and the driver on one CPU, Wine's theme off: the
#              figure that says most about the program (cross-CPU wake-ups in these VMs and the
#              themed scroll bar's redraws otherwise dominate every update);
#   default  - no pinning, theme on: what a user of a default prefix gets.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/mingw}" && pwd)
rounds=${2:-5}

args=(--karunel "$build/bin/karunel.exe" --driver "$build/tests/e2e/karunel_driver.exe"
      --font-tool "$build/tests/e2e/host/make_default_fonts" --rounds "$rounds")
for file in "$build/bin/karunel.exe" "$build/tests/e2e/karunel_driver.exe"; do
  [ -f "$file" ] || { echo "measure: no $file (cmake --build --preset mingw first)" >&2; exit 1; }
done

echo "== pinned to CPU 0, theme off"
taskset -c 0 "$root/tools/scripts/wine-session.sh" --fonts raster --theme off -- \
  python3 "$here/measure.py" "${args[@]}" --work "$build/tests/e2e/measure" --resources
echo
echo "== default: no pinning, theme on"
"$root/tools/scripts/wine-session.sh" --fonts raster -- \
  python3 "$here/measure.py" "${args[@]}" --work "$build/tests/e2e/measure"
