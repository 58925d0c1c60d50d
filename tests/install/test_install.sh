#!/bin/bash
# Installs Karunel as a user would and uses it from an empty folder:
#   1. `cmake --install` into a temporary prefix: the programs find the fonts installed beside them;
#   2. the .deb: lintian finds no error, `dpkg -i` installs it, karunel-export writes a record from
#      the installed fonts, karunel starts and closes offscreen, `man karunel-export` shows its page,
#      karunel-edit has its entry, icon and page, and `dpkg -r` removes every file it put there.
# Needs root (dpkg) and a native build with its package:
#   cmake --build --preset native && (cd build/native && cpack -G DEB)
#   tests/install/test_install.sh build/native
set -euo pipefail
build=$(cd "${1:?usage: test_install.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "test_install: needs root (dpkg -i)" >&2; exit 1; }
deb=$(ls "$build"/packages/karunel_*.deb)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
step() { echo "-- $*"; }
fail() { echo "FAILED: $*" >&2; exit 1; }

# The record the dialog writes for "A" into an empty CHR.ASM, from the font's own bytes.
expected_record() {
  python3 - "$1" <<'PY'
import sys
glyph = open(sys.argv[1], "rb").read()[65 * 16:66 * 16]
def hexbyte(b):
    return ("0" if b >= 0xA0 else "") + "%02XH" % b
lines = [";A"] + ["DB  " + ",".join(hexbyte(b) for b in glyph[i:i + 8]) for i in (0, 8)]
sys.stdout.buffer.write(("\r\n".join(lines) + "\r\n").encode())
PY
}

step "cmake --install into a temporary prefix"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir "$work/empty1" && cd "$work/empty1"
XDG_DATA_DIRS=/nonexistent XDG_DATA_HOME=/nonexistent "$prefix/bin/karunel-export" -v A 2>"$work/verbose"
cmp CHR.ASM <(expected_record "$prefix/share/karunel/Asc16") || fail "installed karunel-export wrote the wrong record"
grep -q "$prefix/share/karunel/Asc16" "$work/verbose" || fail "-v did not name the installed Asc16"

step "lintian"
lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports an error"

step "dpkg -i"
dpkg -i "$deb" >/dev/null
dpkg -L karunel | sort >"$work/files"
mkdir "$work/empty2" && cd "$work/empty2"
karunel-export A
cmp CHR.ASM <(expected_record /usr/share/karunel/Asc16) || fail "karunel-export from the package wrote the wrong record"
QT_QPA_PLATFORM=offscreen karunel --help >/dev/null || fail "karunel --help"
MANWIDTH=300 MANPAGER=cat man karunel-export 2>/dev/null | grep -q "export glyphs of bare dot-matrix fonts" || fail "man karunel-export"
karunel-fonts --help >/dev/null || fail "karunel-fonts --help"
QT_QPA_PLATFORM=offscreen karunel-edit --help | grep -q "FONT \[--font-format F\]" || fail "karunel-edit --help"
MANWIDTH=300 MANPAGER=cat man karunel-edit 2>/dev/null | grep -q "edit the glyphs of bare dot-matrix fonts" ||
  fail "man karunel-edit"
for file in /usr/share/applications/karunel-edit.desktop /usr/share/icons/hicolor/256x256/apps/karunel-edit.png; do
  [ -s "$file" ] || fail "the package has no $file"
done
printf '#include <karunel/karunel_font_image.h>\nint main(void) { return KARUNEL_IMAGE_MAGIC_SIZE == 8 ? 0 : 1; }\n' >image.c
cc -std=c89 -pedantic -Werror -o image image.c && ./image || fail "the installed karunel_font_image.h does not compile"
karunel-fonts sheet chs16 --rows B0-B0 -o b0.png -v 2>"$work/sheet" || fail "karunel-fonts sheet of the installed chs16"
grep -q "/usr/share/karunel/chs16" "$work/sheet" || fail "karunel-fonts sheet did not name the installed chs16"

step "karunel-export's examples (karunel-export/export_examples.txt, as --help and the manual page show them)"
examples=$(sed -n 's/^  karunel-export /karunel-export /p' "$here/../../karunel-export/export_examples.txt")
[ -n "$examples" ] || fail "no exporter examples found in karunel-export/export_examples.txt"
mkdir "$work/glyphs" && cd "$work/glyphs"
# The program whose characters the --chars-from example takes.
mkdir src && printf 'const char *title = "菜单 Menu"; /* 注释 */\n' >src/menu.c
(set -e; eval "$examples") >/dev/null || fail "an example failed"
for made in CHR.ASM chs16.asm digits.c row-b0.bin font.c font.h ui_font.c; do
  [ -s "$work/glyphs/$made" ] || fail "the examples did not make $made"
done
karunel-export --help | grep -qF -- "$(sed -n 2p "$here/../../karunel-export/export_examples.txt")" ||
  fail "karunel-export --help does not show the examples"

step "dpkg -r"
dpkg -r karunel >/dev/null
left=""
while read -r path; do
  [ -f "$path" ] || [ -L "$path" ] && left="$left $path"
done <"$work/files"
[ -z "$left" ] || fail "dpkg -r left files behind:$left"
echo "install test passed ($(stat -c %s "$deb") bytes: $(basename "$deb"))"
