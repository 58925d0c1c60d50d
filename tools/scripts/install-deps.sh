#!/bin/sh
# Installs what building, running, testing and benchmarking Karunel needs on Debian 12 (as root),
# then checks that every program the project's scripts and tests call is there, and stops at the
# first one that is not, naming the package that provides it.
#
#   tools/scripts/install-deps.sh           install what is missing (root), then check
#   tools/scripts/install-deps.sh --check   only check; never installs
#
# Skips apt entirely when everything is already there, except right after it has added the
# deb-src entry the Windows build takes FreeType's and libpng's sources from
# (tools/scripts/fetch-mingw-sources.sh).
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
libz-mingw-w64-dev    -
dpkg-dev              dpkg-source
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
groff-base            groff
valgrind              valgrind
time                  -
debootstrap           debootstrap
sdcc                  sdcc
sdcc-ucsim            s51
gcc-arm-none-eabi     arm-none-eabi-gcc
openbox               openbox
xclip                 xclip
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

# The Debian sources the Windows build compiles FreeType and libpng from: bookworm main, from the
# same mirror as the machine's bookworm packages.
deb_src_list=/etc/apt/sources.list.d/karunel-bookworm-src.sources

# The mirror of the machine's bookworm `deb` entry (one-line or deb822 form); Debian's own when
# none is found.
bookworm_mirror() {
  mirror=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" && $3 == "bookworm" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }')
  if [ -z "$mirror" ]; then
    mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
      /^[ \t]*$/ { if (deb && suite && uri) { print uri; exit } deb = 0; suite = 0; uri = "" }
      /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
      /^URIs:/ { uri = $2 }
      END { if (deb && suite && uri) print uri }' | head -n 1)
  fi
  printf '%s\n' "${mirror:-http://deb.debian.org/debian}"
}

# True when apt already knows a deb-src entry for bookworm.
has_bookworm_sources() {
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | grep -Eq '^[[:space:]]*deb-src[[:space:]].*[[:space:]]bookworm[[:space:]]' && return 0
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
    /^[ \t]*$/ { if (src && suite) found = 1; src = 0; suite = 0 }
    /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb-src") src = 1 }
    /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
    END { exit !(found || (src && suite)) }'
}

missing=$(missing_packages)
sources_added=
if ! has_bookworm_sources; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "No deb-src entry for bookworm -- run this script as root to add $deb_src_list." >&2
    exit 1
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$(bookworm_mirror)" >"$deb_src_list"
  sources_added=yes
fi
if [ -n "$missing" ] || [ -n "$sources_added" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing -- run this script as root to install them." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  [ -z "$missing" ] || apt-get install -y -q $missing
fi
check_programs
