# Sourced by in-session.sh and demo.sh: a Wine prefix of the build tree's
# own, an Xvfb display, and the simulated HAL installed into that prefix.
# Everything started here is stopped by wine_session_stop, by pid.

# Always the 64-bit loader, named explicitly: with wine32 installed, `wine`
# would pick the 32-bit one. The 64-bit loader hands 32-bit programs to the
# 32-bit loader, so one WoW64 prefix runs both builds.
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

# Xvfb picks a free display number itself (-displayfd) and writes it once it
# accepts connections: two sessions started at the same moment then never
# share a display, as they could when the number was chosen beforehand.
xvfb_start() {
  local build=$1 n= pid
  : > "$build/xvfb.display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$build/xvfb.display" >"$build/xvfb.log" 2>&1 </dev/null &
  pid=$!
  echo "$pid" > "$build/xvfb.pid"
  for _ in $(seq 1 200); do
    # The number is complete once its newline is written.
    if [ "$(wc -l < "$build/xvfb.display")" -ge 1 ]; then
      n=$(tr -dc '0-9' < "$build/xvfb.display")
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$n" ] || ! kill -0 "$pid" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$build/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$n"
}

# 32 for a tree of the shipped 32-bit programs, 64 for the 64-bit build.
tree_bits() {
  if [ -f "$1/simhal/TsrHal_x86.dll" ]; then echo 32; else echo 64; fi
}

# True when Wine's 32-bit side is installed and 32-bit code runs here
# (natively or through the emulator that scripts/setup.sh registers).
can_run_32bit() {
  [ -x /usr/lib/wine/wine ] && bash "$(dirname "${BASH_SOURCE[0]}")/i386-probe.sh"
}

# The HAL where the vendor's installer puts it for this build: a 32-bit
# program on 64-bit Windows (WOW64) uses the x86 library, registered in the
# 32-bit registry view by the 32-bit regsvr32; the 64-bit build the x64 one.
install_sim_hal() {
  local build=$1 arch regsvr view other
  if [ "$(tree_bits "$build")" = 32 ]; then
    arch=x86 regsvr='C:\windows\syswow64\regsvr32.exe' view=32 other=64
  else
    arch=x64 regsvr='C:\windows\system32\regsvr32.exe' view=64 other=32
  fi
  local dir="$WINEPREFIX/drive_c/Program Files/Tessra/Tsr_Tessra_DRAM_RGB_AIO/$arch"
  mkdir -p "$dir"
  cp "$build/simhal/TsrHal_$arch.dll" "$dir/TsrHal_$arch.dll"
  _detached wine "$regsvr" /s "C:\\Program Files\\Tessra\\Tsr_Tessra_DRAM_RGB_AIO\\$arch\\TsrHal_$arch.dll"
  local key="HKLM\\Software\\Classes\\CLSID\\$HAL_CLSID\\InprocServer32"
  if ! wine reg.exe query "$key" "/reg:$view" 2>/dev/null | grep -qi "TsrHal_$arch"; then
    echo "simulated HAL is not registered in the $view-bit registry view" >&2
    return 1
  fi
  if wine reg.exe query "$key" "/reg:$other" >/dev/null 2>&1; then
    echo "simulated HAL is registered in the $other-bit registry view too" >&2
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
  if [ "$(tree_bits "$build")" = 32 ]; then _detached wine 'C:\windows\syswow64\cmd.exe' /c exit 0; fi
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
