#!/bin/sh
# Runs every test: the native tests, the same tests under AddressSanitizer and UBSan, and the
# Windows program's end-to-end tests under Wine. Installs what is missing first (as root), and stops
# before any build when a program the tests call is missing, naming its package.
set -eu
cd "$(dirname "$0")/../.."
jobs=$(nproc 2>/dev/null || echo 2)

tools/scripts/install-deps.sh

echo "== format"
tools/scripts/check_format.sh

for preset in native asan; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# One Wine prefix and one X server serve the whole end-to-end run, so these run one at a time.
# Installing for real needs root: CI runs as root on a throwaway checkout.
echo "== install (cmake --install, the .deb)"
(cd build/native && cpack -G DEB >/dev/null)
if [ "$(id -u)" -eq 0 ]; then
  tests/install/test_install.sh build/native
else
  echo "not root: the package was built but not installed (run as root to test dpkg -i)"
fi

echo "== mingw"
cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$jobs"
ctest --preset mingw
echo "All tests passed."
