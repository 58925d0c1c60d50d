#!/bin/sh
# Instruction counts of the full-ink Chs16 update and of one glyph-area fill under callgrind, and
# their ratio. Unlike the timed ratio this one is the same on every run of the same build.
# Usage: bench/callgrind_ratio.sh path/to/update_bench [iterations]
# Another pair of benchmarks is named by the environment: UPDATE_BENCH and FILL_BENCH (the
# benchmarks' filters) and UPDATE_FUNCTION and FILL_FUNCTION (what callgrind counts in each), e.g.
# for karunel-edit's grid:
#   UPDATE_BENCH='^GridRepaint' UPDATE_FUNCTION='QWidget::repaint()' FILL_BENCH='^ViewportFill' \
#   FILL_FUNCTION='QWidget::repaint()' bench/callgrind_ratio.sh build/native/bench/editor_grid_bench 20
set -eu

bench=${1:?usage: $0 path/to/update_bench [iterations]}
iterations=${2:-200}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions spent inside `function` (callees included) over `count` iterations of `filter`.
instructions() {
  filter=$1 function=$2 count=$3
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="$function" \
    "$bench" --fixed_iterations="$count" --benchmark_filter="$filter" >/dev/null 2>&1
  sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out/cg"
}

# Runs of N and 2N iterations differ by exactly N iterations: set-up work (the canvas's first
# fill among it) drops out.
per_iteration() {
  once=$(instructions "$1" "$2" "$iterations")
  twice=$(instructions "$1" "$2" $((2 * iterations)))
  echo $(((twice - once) / iterations))
}

update=$(per_iteration "${UPDATE_BENCH:-^FullInkChs16Update/}" "${UPDATE_FUNCTION:-updateView*}")
fill=$(per_iteration "${FILL_BENCH:-^GlyphAreaFill/}" "${FILL_FUNCTION:-drawRectangle*}")
echo "update: $update instructions"
echo "fill:   $fill instructions"
awk -v u="$update" -v f="$fill" 'BEGIN { printf "update / fill = %.2f (instructions)\n", u / f }'
