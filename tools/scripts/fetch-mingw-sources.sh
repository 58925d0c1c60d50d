#!/bin/sh
# Fetches the sources of FreeType and libpng that the Windows build compiles, from Debian's archive
# with `apt-get source` (no root needed: apt checks each file against the signed Sources index),
# into a cache folder, once. The upstream versions are pinned; the Debian revision is whichever the
# archive offers now (an older one leaves the archive at each point release), and is logged.
#
#   tools/scripts/fetch-mingw-sources.sh CACHE_DIR
#
# Prints, one a line, `freetype DIR` and `libpng DIR`: the unpacked trees, with Debian's patches.
# Needs the deb-src entry tools/scripts/install-deps.sh adds.
set -eu

cache=${1:?usage: fetch-mingw-sources.sh CACHE_DIR}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# The upstream version of a Debian version: no epoch, no Debian revision, no +dfsg-style suffix.
upstream_of() {
  printf '%s\n' "$1" | sed -e 's/^[0-9]*://' -e 's/-[^-]*$//' -e 's/[+~].*$//'
}

# fetch SOURCE_PACKAGE UPSTREAM_VERSION NAME: the tree of the newest Debian revision of that
# upstream version, fetched unless already in the cache.
fetch() {
  package=$1 upstream=$2 name=$3
  versions=$(apt-cache showsrc --only-source "$package" 2>/dev/null | awk '/^Version:/ { print $2 }')
  if [ -z "$versions" ]; then
    echo "fetch-mingw-sources: apt knows no source package $package; run tools/scripts/install-deps.sh as root (it adds the deb-src entry)" >&2
    exit 1
  fi
  chosen=
  for version in $versions; do
    [ "$(upstream_of "$version")" = "$upstream" ] || continue
    if [ -z "$chosen" ] || dpkg --compare-versions "$version" gt "$chosen"; then chosen=$version; fi
  done
  if [ -z "$chosen" ]; then
    echo "fetch-mingw-sources: $package $upstream is needed, but the archive offers only:" $versions >&2
    exit 1
  fi
  tree=$cache/$package-$chosen
  if [ ! -f "$tree/.fetched" ]; then
    rm -rf "$tree" "$tree.tmp"
    mkdir -p "$tree.tmp"
    (cd "$tree.tmp" && apt-get source -q "$package=$chosen" >&2)
    unpacked=$(find "$tree.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    mv "$unpacked" "$tree"
    rm -rf "$tree.tmp"
    : >"$tree/.fetched"
  fi
  echo "fetch-mingw-sources: $package $chosen" >&2
  printf '%s %s\n' "$name" "$tree"
}

fetch freetype 2.12.1 freetype
fetch libpng1.6 1.6.39 libpng
