#!/bin/sh
# Fails, naming the files, when a C++ source of the project is not as clang-format (.clang-format)
# would write it. `tools/scripts/check_format.sh --fix` rewrites them instead.
set -eu
cd "$(dirname "$0")/../.."
files=$(git ls-files '*.cpp' '*.h' | grep -v '^resources/')
if [ "${1:-}" = --fix ]; then
  # shellcheck disable=SC2086
  clang-format -i $files
  exit 0
fi
# shellcheck disable=SC2086
if ! clang-format --dry-run --Werror $files 2>/tmp/karunel-format.$$; then
  grep -o '^[^:]*:[0-9]*' /tmp/karunel-format.$$ | sort -u -t: -k1,1 | sed 's/^/not formatted: /'
  rm -f /tmp/karunel-format.$$
  echo "run tools/scripts/check_format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/karunel-format.$$
echo "every source is formatted"
