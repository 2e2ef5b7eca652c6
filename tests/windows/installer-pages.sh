#!/usr/bin/env bash
# Screenshots of the installer's pages as a person sees them: the installer
# runs under Wine on an Xvfb display of its own, in a Wine prefix with a
# Chinese font mapped to the dialog fonts (Wine's own have no Chinese, and
# draw it as boxes). Each page is saved as a PNG and advanced with Enter;
# on the finish page "启动 Quillmark" is left as it is and 完成 pressed, so
# the last picture shows the program the installer started.
#
#   installer-pages.sh WINE INSTALLER OUTDIR [WORKDIR]
set -uo pipefail
wine="$1" installer="$2" out="$3" work="${4:-$(mktemp -d)}"
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver="$(dirname "$wine")/wineserver64"
font="${QUILLMARK_CJK_FONT:-Noto Sans CJK SC}"
mkdir -p "$out" "$work"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

pids=()
cleanup() {
  "$wineserver" -k >/dev/null 2>&1
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait "${pids[@]}" 2>/dev/null
}
trap cleanup EXIT
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 5>&-
export DISPLAY=":$(head -n1 "$work/display")"

[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
cat >"$work/fonts.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="$font"
"MS Shell Dlg 2"="$font"
"Tahoma"="$font"
"SimSun"="$font"
"宋体"="$font"
"Microsoft YaHei"="$font"

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Tahoma"="$font"
"MS Shell Dlg"="$font"
"SimSun"="$font"
"宋体"="$font"
REG
# regedit reads non-ASCII names from UTF-16 only (宋体 is the font NSIS's
# Chinese pages ask for).
iconv -f UTF-8 -t UTF-16 "$work/fonts.reg" >"$work/fonts-utf16.reg"
"$wine" regedit "$work/fonts-utf16.reg" >/dev/null 2>&1
"$wineserver" -w

shot() { import -display "$DISPLAY" -window root "$out/$1.png" && echo "$out/$1.png"; }
page() { # window id, name: waits until the window's picture settles
  sleep 1.5
  shot "$1"
}
"$wine" "$installer" >"$work/installer.log" 2>&1 &
pids+=($!)
win="$(timeout 60 xdotool search --sync --onlyvisible --name 'Quillmark' | head -n1)"
[ -n "$win" ] || { echo "no installer window" >&2; exit 1; }
page installer-1-welcome
xdotool key --window "$win" Return
page installer-2-directory
xdotool key --window "$win" Return
# The progress page: taken while the files are copied.
sleep 0.4
shot installer-3-progress
for _ in $(seq 120); do
  xdotool search --name 'Quillmark' getwindowname %@ 2>/dev/null | grep -q . || break
  # The finish page has the button 完成; the progress page's 下一步 comes
  # back when the copy is done.
  sleep 1
  [ -f "$WINEPREFIX/drive_c/Program Files/Quillmark/uninstall.exe" ] && break
done
page installer-4-finish
xdotool key --window "$win" Return
sleep 8
shot installer-5-started
