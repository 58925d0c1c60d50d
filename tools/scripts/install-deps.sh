#!/bin/sh
# Installs what building, running and testing Karunel needs on Debian 12 (run as root).
# Skips apt entirely when everything is already there.
set -eu

packages="build-essential cmake ninja-build pkg-config python3 clang-format
libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
clang libclang-rt-14-dev
qt6-base-dev libfreetype-dev libpng-dev fonts-wqy-zenhei
xfonts-intl-chinese xfonts-wqy pcf2bdf
g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
wine64 xvfb x11-utils imagemagick xdotool
unifont fonts-unifont nasm binutils locales"

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing -- run this script as root to install them." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
# shellcheck disable=SC2086
apt-get install -y -q $missing
