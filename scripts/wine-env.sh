# Sourced by test.sh and demo.sh: a Wine prefix of the build tree's own,
# an Xvfb display, and the simulated HAL installed into that prefix.
# Everything started here is stopped by wine_session_stop, by pid.

# 64-bit Wine: this machine runs no 32-bit code, so the tests run the
# 64-bit build of the programs.
export WINELOADER=${WINELOADER:-/usr/lib/wine/wine64}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

HAL_CLSID='{5E3A91C2-7D44-4B18-A6F0-2C9B81D4E317}'

wine() { "$WINELOADER" "$@"; }
_detached() { "$@" >/dev/null 2>&1 </dev/null; }

# Creates the prefix once per build tree: fonts for Chinese text and a
# virtual desktop (closing windows under a bare X server is slow).
wine_prefix_init() {
  local build=$1
  export WINEPREFIX=$build/wineprefix
  [ -f "$WINEPREFIX/.prismel-ready" ] && return 0
  echo "wine: creating prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  _detached wine wineboot.exe -i || true
  _detached wineserver -w || true
  local font=WenQuanYi\ Micro\ Hei
  local reg=$build/prefix-setup.reg
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\r\n'
    for f in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Ariel" "SimSun" "Microsoft YaHei"; do
      printf '"%s"="%s"\r\n' "$f" "$font"
    done
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n'
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1024x768"\r\n'
    printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n'
  } > "$reg"
  _detached wine regedit.exe /S "$(winepath -w "$reg" 2>/dev/null)"
  _detached wineserver -k || true
  _detached wineserver -w || true
  [ -d "$WINEPREFIX/drive_c/windows/system32" ] || { echo "wine: prefix was not created" >&2; return 1; }
  touch "$WINEPREFIX/.prismel-ready"
}

_free_display() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { echo "$n"; return 0; }
  done
  return 1
}

xvfb_start() {
  local build=$1 n
  n=$(_free_display) || { echo "no free X display" >&2; return 1; }
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$build/xvfb.log" 2>&1 </dev/null &
  echo $! > "$build/xvfb.pid"
  for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  [ -e "/tmp/.X11-unix/X$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n"
}

# The vendor's library path for this architecture; the HAL is registered
# through its own DllRegisterServer.
hal_dir_unix() {
  echo "$WINEPREFIX/drive_c/Program Files/Tessra/Tsr_Tessra_DRAM_RGB_AIO/x64"
}

install_sim_hal() {
  local build=$1
  local dir
  dir=$(hal_dir_unix)
  mkdir -p "$dir"
  cp "$build/simhal/TsrHal_x64.dll" "$dir/TsrHal_x64.dll"
  _detached wine regsvr32.exe /s 'C:\Program Files\Tessra\Tsr_Tessra_DRAM_RGB_AIO\x64\TsrHal_x64.dll'
  if ! wine reg.exe query "HKLM\\Software\\Classes\\CLSID\\$HAL_CLSID\\InprocServer32" 2>/dev/null | grep -qi TsrHal_x64; then
    echo "simulated HAL is not registered" >&2
    return 1
  fi
}

wine_session_start() {
  local build=$1
  if [ -n "${WINE_SESSION_DISPLAY:-}" ]; then export DISPLAY=$WINE_SESSION_DISPLAY; else xvfb_start "$build"; fi
  wine_prefix_init "$build"
  # Start the prefix's background processes detached, so they do not hold
  # the output pipes of the first test. The server stays up between tests
  # (wine_session_stop ends it); otherwise it exits in an idle gap and the
  # next test starts it again with its output pipes, costing seconds.
  _detached wineserver -p
  _detached wine cmd.exe /c exit 0
  install_sim_hal "$build"
  {
    echo "export WINEPREFIX='$WINEPREFIX'"
    echo "export DISPLAY='$DISPLAY'"
    echo "export WINELOADER='$WINELOADER'"
    echo "export WINEDEBUG='$WINEDEBUG'"
    echo "export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'"
  } > "$build/wine-session.env"
}

wine_session_stop() {
  local build=$1
  [ -n "${WINEPREFIX:-}" ] && _detached wineserver -k || true
  if [ -f "$build/xvfb.pid" ]; then
    kill "$(cat "$build/xvfb.pid")" 2>/dev/null || true
    rm -f "$build/xvfb.pid"
  fi
  rm -f "$build/wine-session.env"
}
