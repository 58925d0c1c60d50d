#!/bin/bash
# Start-up of karunel to its first painted frame against /bin/true (a process that does nothing),
# both run in the same loop, and the ratio of their medians. Offscreen unless QT_QPA_PLATFORM says otherwise.
# Usage: bench/qt_startup_ratio.sh path/to/qt_first_frame path/to/make_default_fonts [runs]
set -euo pipefail

first_frame=$(realpath "${1:?usage: $0 path/to/qt_first_frame path/to/make_default_fonts [runs]}")
fonts=$(realpath "${2:?usage: $0 path/to/qt_first_frame path/to/make_default_fonts [runs]}")
runs=${3:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export XDG_RUNTIME_DIR="$work"
"$fonts" --out "$work" >/dev/null
cd "$work"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Microseconds from bash itself (EPOCHREALTIME): a `date` process would cost as much as /bin/true.
"$first_frame"  # warm the caches once, as a user's second start would be
i=0
while [ "$i" -lt "$runs" ]; do
  t0=${EPOCHREALTIME/[.,]/}; "$first_frame"; t1=${EPOCHREALTIME/[.,]/}
  /bin/true; t2=${EPOCHREALTIME/[.,]/}
  echo "$((t1 - t0))" >>karunel.times
  echo "$((t2 - t1))" >>true.times
  i=$((i + 1))
done
k=$(median <karunel.times)
t=$(median <true.times)
echo "start-up to first frame: $k us (median of $runs)"
echo "/bin/true:               $t us"
awk -v k="$k" -v t="$t" 'BEGIN { printf "first frame / true = %.0f\n", k / t }'
