#!/bin/sh
# Installs what building, running, testing and benchmarking Karunel needs on Debian 12 (as root),
# then checks that every program the project's scripts and tests call is there, and stops at the
# first one that is not, naming the package that provides it.
#
#   tools/scripts/install-deps.sh           install what is missing (root), then check
#   tools/scripts/install-deps.sh --check   only check; never installs
#
# Skips apt entirely when everything is already there.
set -eu

# One row a package: the package, then the programs of it that the build, the tests, the
# benchmarks' scripts and the run commands call ("-" when they only use its files or libraries).
requirements='
build-essential       cc c++ make
cmake                 cmake ctest cpack
pkg-config            pkg-config
git                   git
python3               python3
clang-format          clang-format
clang                 clang++
libclang-rt-14-dev    -
libgtest-dev          -
libgmock-dev          -
libbenchmark-dev      -
libcli11-dev          -
qt6-base-dev          -
libfreetype-dev       -
libfontconfig-dev     -
libpng-dev            -
fonts-wqy-zenhei      -
xfonts-intl-chinese   -
xfonts-wqy            -
xfonts-base           -
fonts-arphic-gbsn00lp -
fonts-arphic-uming    -
unifont               -
fonts-unifont         -
pcf2bdf               pcf2bdf
g++-mingw-w64-x86-64-posix  x86_64-w64-mingw32-g++-posix
binutils-mingw-w64-x86-64   x86_64-w64-mingw32-windres x86_64-w64-mingw32-objdump
wine64                wine wineserver wineboot
xvfb                  Xvfb
x11-utils             xwininfo xprop
x11-apps              xwd
imagemagick           import
xdotool               xdotool
nasm                  nasm
binutils              as
locales               localedef
zip                   zip
unzip                 unzip
file                  file
lintian               lintian
man-db                man
valgrind              valgrind
time                  -
debootstrap           debootstrap
sdcc                  sdcc
sdcc-ucsim            s51
gcc-arm-none-eabi     arm-none-eabi-gcc
openbox               openbox
'

packages=$(printf '%s\n' "$requirements" | awk 'NF { print $1 }')

# Packages that are not installed.
missing_packages() {
  for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$p"
  done
}

# Fails at the first program that is not on PATH, naming its package.
check_programs() {
  printf '%s\n' "$requirements" | while read -r package programs; do
    [ -n "$package" ] || continue
    for program in $programs; do
      [ "$program" = - ] && continue
      if ! command -v "$program" >/dev/null 2>&1; then
        echo "missing program: $program (Debian package $package; run tools/scripts/install-deps.sh as root)" >&2
        exit 1
      fi
    done
  done
}

if [ "${1:-}" = --check ]; then
  check_programs
  exit 0
fi

missing=$(missing_packages)
if [ -n "$missing" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing -- run this script as root to install them." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q $missing
fi
check_programs
