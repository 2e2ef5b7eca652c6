#!/usr/bin/env bash
# Screenshots of the installed Windows program as a person sees it, in the
# Wine prefix installer-pages.sh left (program installed, Chinese font
# mapped), on an Xvfb screen of 1920 × 1080:
#  - the connection failures told at start: set.ini without a server, a
#    server that does not answer (FreeTDS as "SQL Server" through Wine's
#    odbc32, when ODBCSYSINI is given), an account set the server does not
#    have;
#  - the scanning station at Windows display scaling 125 % and 150 %
#    (Wine's LogPixels 120 and 144) with a badge and two materials scanned;
#  - the station at 100 % while another program holds the account set's
#    database locked: a scan waits, the wait notice says so and the clock
#    goes on (station-erp-locked-1.png and -2.png, a few seconds apart),
#    until the lock timeout refuses the scan (station-erp-locked-3.png).
#
#   program-shots.sh WINE WORKDIR OUTDIR [ODBCSYSINI]
set -uo pipefail
wine="$1" work="$2" out="$3" odbc_ini="${4-}"
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver="$(dirname "$wine")/wineserver64"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
[ -f "$WINEPREFIX/system.reg" ] || { echo "no prefix in $work (run installer-pages.sh first)" >&2; exit 1; }
mkdir -p "$out"
inst="$WINEPREFIX/drive_c/Program Files/Quillmark"
data="$WINEPREFIX/drive_c/ProgramData/Quillmark"

pids=()
cleanup() {
  "$wineserver" -k >/dev/null 2>&1
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait "${pids[@]}" 2>/dev/null
}
trap cleanup EXIT
"$wineserver" -k >/dev/null 2>&1
exec 5>"$work/display2"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display2" ] && break; sleep 0.1; done
exec 5>&-
export DISPLAY=":$(head -n1 "$work/display2")"

shot() { import -display "$DISPLAY" -window root "$out/$1.png" && echo "$out/$1.png"; }
[ -f "$WINEPREFIX/drive_c/quillmark-erp/UFDATA_001_2021.db" ] ||
  "$wine" "$inst/quillmark-demo-erp.exe" 'C:\quillmark-erp' >/dev/null 2>&1
write_ini() { # server account-set
  mkdir -p "$data"
  printf '[连接配制]\r\n服务器=%s\r\n用户名=sa\r\n账套=%s\r\n密码=%s\r\n[材料出库单表头]\r\n仓库=02|五金仓\r\n经手人=0001|王洋国\r\n出库类别=202|生产领料\r\n' \
    "$1" "$2" "$(printf 'lanterno602417' | base64)" | iconv -f UTF-8 -t GBK >"$data/set.ini"
}
start() { # log name
  "$wine" "$inst/quillmark.exe" >"$work/$1.log" 2>&1 &
  pids+=($!)
}
# Killed with Wine's server, the program leaves its instance lock behind.
stop() { "$wineserver" -k >/dev/null 2>&1; sleep 1; rm -f "$data/quillmark.lock"; }

# Failures at start: the message box, then the connection window under it.
failure() { # name server account-set
  write_ini "$2" "$3"
  start "$1"
  timeout 60 xdotool search --sync --onlyvisible --name '^Quillmark$' >/dev/null
  # The box comes once the connection has failed (a server that does not
  # answer takes the login timeout).
  timeout 60 xdotool search --sync --onlyvisible --name '^信息：$' >/dev/null
  sleep 2
  shot "connection-$1"
  # Enter answers the box (its caption is "信息："), and the connection
  # window opens.
  box="$(xdotool search --onlyvisible --name '^信息：$' | tail -n1)"
  [ -n "$box" ] && xdotool windowfocus --sync "$box" >/dev/null 2>&1
  xdotool key Return
  timeout 20 xdotool search --sync --onlyvisible --name '^数据库连接配制$' >/dev/null
  sleep 2
  shot "connection-$1-window"
  stop
}
failure no-server '' UFDATA_001_2021
failure no-such-account-set 'sqlite:C:/quillmark-erp' UFDATA_009_2021
if [ -n "$odbc_ini" ]; then
  export ODBCSYSINI="$odbc_ini" ODBCINSTINI=odbcinst.ini
  failure server-not-found '127.0.0.1,1' UFDATA_001_2021
  unset ODBCSYSINI ODBCINSTINI
fi

# The station while another program holds the account set locked.
write_ini 'sqlite:C:/quillmark-erp' UFDATA_001_2021
start locked
win="$(timeout 120 xdotool search --sync --onlyvisible --name '^Quillmark$' | head -n1)"
sleep 4
xdotool mousemove --window "$win" 650 30 click 1
station="$(timeout 30 xdotool search --sync --onlyvisible --name '^在线扫码出库$' | head -n1)"
if [ -n "$station" ]; then
  xdotool windowfocus --sync "$station" >/dev/null 2>&1
  sleep 2
  xdotool type --delay 30 R10001; xdotool key Return; sleep 2
  # Another program (the sqlite3 shell) holds the database file locked
  # for 20 s; the next scan has to wait for it.
  { echo 'BEGIN EXCLUSIVE;'; sleep 20; echo 'ROLLBACK;'; } |
    sqlite3 "$WINEPREFIX/drive_c/quillmark-erp/UFDATA_001_2021.db" &
  pids+=($!)
  sleep 1
  xdotool type --delay 30 QM-001; xdotool key Return
  sleep 1.5
  shot station-erp-locked-1
  sleep 2
  shot station-erp-locked-2
  sleep 4
  shot station-erp-locked-3
else
  echo "the station did not open with the ERP locked" >&2
fi
stop

# The station at 125 % and 150 %.
write_ini 'sqlite:C:/quillmark-erp' UFDATA_001_2021
for dpi in 120 144; do
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$wine" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  stop
  percent=$(( dpi * 100 / 96 ))
  start "start-$dpi"
  win="$(timeout 120 xdotool search --sync --onlyvisible --name '^Quillmark$' | head -n1)"
  sleep 4
  shot "start-window-$percent"
  # 在线模式: the start window lays its controls out at fixed places,
  # scaled by the display.
  xdotool mousemove --window "$win" $(( 650 * dpi / 96 )) $(( 30 * dpi / 96 )) click 1
  station="$(timeout 30 xdotool search --sync --onlyvisible --name '^在线扫码出库$' | head -n1)"
  if [ -n "$station" ]; then
    xdotool windowfocus --sync "$station" >/dev/null 2>&1
    sleep 2
    for code in R10001 QM-001 M6-25; do xdotool type --delay 30 "$code"; xdotool key Return; sleep 1; done
    sleep 2
  else
    echo "the station did not open at $percent %" >&2
  fi
  shot "station-$percent"
  stop
done

# The station at 100 % on the counters' small screens (a desktop of each
# size of its own), with a device whose name has 12 characters and the
# codes a clerk checks a line by: QD-PC8-01, and QM-005 ("RVV 3*1.5mm²") on
# top. The start window opens with the keyboard on 在线模式: Enter opens the
# station.
for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
  "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
done
sqlite3 "$WINEPREFIX/drive_c/quillmark-erp/UFDATA_001_2021.db" \
  "insert or ignore into U8CUSTDEF_0001_E001 (ID, cNo, cCardName, cx) values (24, 'CNC-12B', '数控激光切割机床十二号机', '机加线')"
big_display="$DISPLAY"
for size in 1280x720 1366x768; do
  stop
  exec 5>"$work/display-$size"
  Xvfb -displayfd 5 -screen 0 "${size}x24" -nolisten tcp >/dev/null 2>&1 &
  small=$!
  pids+=($small)
  for _ in $(seq 50); do [ -s "$work/display-$size" ] && break; sleep 0.1; done
  exec 5>&-
  export DISPLAY=":$(head -n1 "$work/display-$size")"
  start "station-$size"
  win="$(timeout 120 xdotool search --sync --onlyvisible --name '^Quillmark$' | head -n1)"
  sleep 4
  [ -n "$win" ] && xdotool windowfocus --sync "$win" >/dev/null 2>&1
  xdotool key Return
  station="$(timeout 30 xdotool search --sync --onlyvisible --name '^在线扫码出库$' | head -n1)"
  if [ -n "$station" ]; then
    xdotool windowfocus --sync "$station" >/dev/null 2>&1
    sleep 2
    for code in R10001 SCNC-12B QM-001 M6-25 QD-PC8-01 QM-005; do
      xdotool type --delay 30 "$code"; xdotool key Return; sleep 1
    done
    sleep 2
  else
    echo "the station did not open at $size" >&2
  fi
  shot "station-$size"
  stop
  kill "$small" 2>/dev/null
  export DISPLAY="$big_display"
done
