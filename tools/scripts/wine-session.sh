#!/bin/bash
# Runs one command inside a Wine session made for Karunel: a Wine prefix whose dialog units come
# out at 2 pixels each, an X server of its own, and the environment every wine call needs. All it
# starts (Xvfb, the prefix's wineserver and its Wine processes) is ended when the command ends,
# also when it fails or the script is interrupted.
#
#   tools/scripts/wine-session.sh [--fonts raster|real] [--theme on|off] [--prefix DIR] [--locales DIR]
#                                 [--display] [--persistent] -- COMMAND...
#
#   --fonts raster  raster System font from Wine's own font folder: exact 2 pixels per dialog unit
#                   at 96 dpi, but Chinese text in the controls shows as boxes (the text is right).
#                   For pixel-exact tests. The default.
#   --fonts real    144 dpi with System drawn by Unifont: the same 258 x 308 client area, and
#                   Chinese renders as on a Chinese Windows. For screenshots and what a person sees.
#   --theme off turns Wine's theming off (cheaper scroll bar redraws; for speed figures).
#   --prefix    keeps the prefix in DIR and reuses it next time (made when DIR has none yet);
#               without it the prefix is a temporary folder, deleted at the end.
#   --locales   where glibc finds the zh_CN.UTF-8 locale (LOCPATH): made there with localedef when
#               missing, and kept for the next session. Without it, a temporary folder is used
#               when glibc does not know the locale already.
#   --display   uses the caller's $DISPLAY instead of starting Xvfb.
#   --persistent keeps the wineserver running between the command's Wine processes. For a command
#               that starts hundreds of short ones in turn: a process that connects while the idle
#               server is exiting fails with "wine client error:0: recvmsg: Connection reset by peer".
#
# The command sees WINEPREFIX, DISPLAY, WINEDEBUG, WINEDLLOVERRIDES, LANG and LC_ALL (zh_CN.UTF-8,
# which gives Wine the GB2312 code page 936), LOCPATH when the locale comes from --locales or a
# temporary folder, KARUNEL_WINE_FONTS (raster or real), and KARUNEL_XVFB_PID when Xvfb was
# started here.
# Exit status: the command's own.
set -euo pipefail

fonts=raster
theme=on
prefix=""
locales=""
use_caller_display=0
persistent=0
while [ $# -gt 0 ]; do
  case "$1" in
    --fonts) fonts="$2"; shift 2 ;;
    --theme) theme="$2"; shift 2 ;;
    --prefix) prefix="$2"; shift 2 ;;
    --locales) locales="$2"; shift 2 ;;
    --display) use_caller_display=1; shift ;;
    --persistent) persistent=1; shift ;;
    --) shift; break ;;
    *) echo "wine-session: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: wine-session.sh [--fonts raster|real] [--theme on|off] [--prefix DIR] [--locales DIR] [--display] [--persistent] -- COMMAND..." >&2
  exit 2
fi
case "$fonts" in raster|real) ;; *) echo "wine-session: --fonts must be raster or real" >&2; exit 2 ;; esac

wine_fonts=/usr/share/wine/fonts
temporary_prefix=0
temporary_locales=0
if [ -z "$prefix" ]; then
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/karunel-wine.XXXXXX")
  temporary_prefix=1
fi
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export KARUNEL_WINE_FONTS="$fonts"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine takes its ANSI code page from the locale of every call, not from the prefix. Passed through
# env rather than set here: bash warns at every assignment of a locale glibc lacks.
in_locale=(env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)


xvfb_pid=""
xvfb_log=""
command_pid=""
# Ends what this script started, in the order that lets each part go quietly.
finish() {
  local status=$?
  trap - EXIT INT TERM HUP
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_log" ] && rm -f "$xvfb_log"
  [ "$temporary_prefix" = 1 ] && rm -rf "$prefix"
  [ "$temporary_locales" = 1 ] && rm -rf "$locales"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Without zh_CN.UTF-8 in glibc the code page is still 936, but non-ASCII arguments and folder names
# reach Wine garbled. A fresh machine has no generated locales, so the session brings its own.
knows_locale() { env ${1:+LOCPATH="$1"} LC_ALL=zh_CN.UTF-8 locale charmap 2>/dev/null | grep -qx UTF-8; }
if [ -z "$locales" ] && ! knows_locale ""; then
  locales=$(mktemp -d "${TMPDIR:-/tmp}/karunel-locales.XXXXXX")
  temporary_locales=1
fi
if [ -n "$locales" ]; then
  mkdir -p "$locales"
  locales=$(cd "$locales" && pwd)
  if ! knows_locale "$locales"; then
    localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" 2>/dev/null || true
    knows_locale "$locales" || { echo "wine-session: cannot make the zh_CN.UTF-8 locale in $locales (package locales)" >&2; exit 1; }
  fi
  export LOCPATH="$locales"
fi

if [ "$use_caller_display" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  :
else
  # Xvfb picks a free display itself and reports its number on the given descriptor.
  xvfb_log=$(mktemp "${TMPDIR:-/tmp}/karunel-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$xvfb_log" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$xvfb_log" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "wine-session: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
  done
  [ -s "$xvfb_log" ] || { echo "wine-session: Xvfb gave no display" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$xvfb_log" | tr -d '[:space:]')"
  export KARUNEL_XVFB_PID="$xvfb_pid"
fi

# Records the settings a prefix was made with, so a kept prefix is rebuilt when they change.
wanted_settings="fonts=$fonts theme=$theme"
settings_file="$prefix/karunel-settings"

if [ ! -f "$prefix/system.reg" ] || [ "$(cat "$settings_file" 2>/dev/null)" != "$wanted_settings" ]; then
  if [ -f "$prefix/system.reg" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    find "$prefix" -mindepth 1 -delete
  fi
  "${in_locale[@]}" wineboot -i >/dev/null 2>&1
  wineserver -w
  reg() { "${in_locale[@]}" wine reg add "$@" /f >/dev/null 2>&1; }
  # No window manager: Wine places the windows and sets the focus itself.
  reg 'HKCU\Software\Wine\X11 Driver' /v Managed /d N
  # A crash ends the process (with a backtrace on stderr) instead of waiting on a crash dialog.
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  font_dir="$prefix/drive_c/windows/Fonts"
  mkdir -p "$font_dir"
  cp "$wine_fonts/marlett.ttf" "$font_dir/"
  if [ "$fonts" = raster ]; then
    cp "$wine_fonts/svgasys.fon" "$wine_fonts/vgasys.fon" "$font_dir/"
  else
    reg 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144
    reg 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v System /d Unifont
  fi
  if [ "$theme" = off ]; then
    reg 'HKCU\Software\Microsoft\Windows\CurrentVersion\ThemeManager' /v ThemeActive /d 0
  fi
  wineserver -w
  echo "$wanted_settings" >"$settings_file"
fi

# Ended by finish's wineserver -k, as any server is.
[ "$persistent" = 1 ] && wineserver -p
# In the background, so that a signal reaches the traps at once rather than after the command.
"${in_locale[@]}" "$@" <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
