#!/bin/bash
# Proves the README's two commands on a machine that has nothing but Debian 12's base system and
# git: makes such a root with debootstrap, clones this checkout's HEAD into it, and runs there the
# run command (tools/scripts/run-karunel.sh) and the test command (tools/scripts/test.sh), each
# timed. Every package they need must come from the project's own install script.
#
#   tools/scripts/check-fresh-root.sh [--root DIR] [--keep] [--mirror URL]
#
#   --root    where the new root goes (default: a new folder under /var/tmp); must be new or empty
#   --keep    leaves the root in place afterwards (to look around: chroot DIR)
#   --mirror  the Debian archive (default http://deb.debian.org/debian)
#
# Needs root (debootstrap, mount, chroot) and the Debian package archive. Takes a while: the
# packages alone are over a gigabyte. Logs go to DIR.log/; the last lines of a failed step are
# printed. Exit status: 0 when both commands passed, 1 when one failed, 2 for bad usage.
set -euo pipefail

root_dir=""
keep=0
mirror=http://deb.debian.org/debian
while [ $# -gt 0 ]; do
  case "$1" in
    --root) root_dir="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --mirror) mirror="$2"; shift 2 ;;
    *) echo "usage: check-fresh-root.sh [--root DIR] [--keep] [--mirror URL]" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "check-fresh-root: needs root (debootstrap, mount, chroot)" >&2; exit 2; }

checkout=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$checkout" rev-parse --short HEAD)
if [ -z "$root_dir" ]; then
  root_dir=$(mktemp -d /var/tmp/karunel-fresh-root.XXXXXX)
else
  mkdir -p "$root_dir"
  [ -z "$(ls -A "$root_dir")" ] || { echo "check-fresh-root: $root_dir is not empty" >&2; exit 2; }
  root_dir=$(cd "$root_dir" && pwd)
fi
logs="$root_dir.log"
mkdir -p "$logs"

step() { echo "== $*"; }

# Everything mounted inside the root, innermost first.
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
  done
  mounted=()
}
finish() {
  local status=$?
  trap - EXIT INT TERM HUP
  # Whatever a step left running in the root (an X server, a wineserver) holds its mounts.
  if [ -d "$root_dir/proc" ]; then
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root_dir" ] && kill -9 "$pid" 2>/dev/null || true
    done
  fi
  unmount_all
  if [ "$keep" = 0 ]; then
    # Never delete through a mount that is still there.
    if grep -q " $root_dir/" /proc/mounts; then
      echo "check-fresh-root: something is still mounted in $root_dir; not deleting it" >&2
    else
      rm -rf "$root_dir"
    fi
  else
    echo "the root stays in $root_dir"
  fi
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Runs a step with its output in a log, printing its time, and its last lines if it fails.
timed() {
  local name=$1 log="$logs/$1.log" start end status=0
  shift
  start=$(date +%s)
  "$@" >"$log" 2>&1 || status=$?
  end=$(date +%s)
  times+=("$(printf '%-36s %5d s  %s' "$name" $((end - start)) "$([ "$status" = 0 ] && echo passed || echo "FAILED ($status)")")")
  if [ "$status" != 0 ]; then
    echo "-- $name failed (status $status); the last lines of $log:" >&2
    tail -n 30 "$log" >&2
  fi
  return "$status"
}
times=()

if ! command -v debootstrap >/dev/null; then
  step "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap >/dev/null
fi

step "a Debian 12 base system with git in $root_dir (debootstrap --variant=minbase)"
timed debootstrap debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root_dir" "$mirror"
# As on an installed machine: the updates and the security archive beside the release.
cat >"$root_dir/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root_dir/etc/resolv.conf"

# ASan, Wine and Xvfb need these; a pseudo-terminal and shared-memory mount of the root's own, so
# nothing done inside reaches the host's.
mount -t proc proc "$root_dir/proc" && mounted+=("$root_dir/proc")
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root_dir/dev/pts" && mounted+=("$root_dir/dev/pts")
mount -t tmpfs -o mode=1777 shm "$root_dir/dev/shm" && mounted+=("$root_dir/dev/shm")

step "cloning $commit into /root/karunel"
git clone -q "$checkout" "$root_dir/root/karunel"

# A login's environment, nothing of this shell's.
in_root() {
  chroot "$root_dir" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "cd /root/karunel && $1"
}

status=0
step "the run command: tools/scripts/run-karunel.sh"
timed run-command in_root tools/scripts/run-karunel.sh || status=1
if [ "$status" = 0 ]; then
  step "the test command: tools/scripts/test.sh"
  timed test-command in_root tools/scripts/test.sh || status=1
fi

echo
echo "fresh Debian 12 root, commit $commit:"
printf '  %s\n' "${times[@]}"
echo "logs: $logs"
exit "$status"
