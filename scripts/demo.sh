#!/usr/bin/env bash
# Builds everything and runs the desktop program on a prefix where the HAL
# was never installed: the program runs its carried installer (which
# installs the simulated HAL), starts its background program and opens its
# window. Without a display it runs on Xvfb and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"
. "$root/scripts/wine-env.sh"
# The shipped 32-bit programs where this machine runs them (WOW64, through
# qemu where the kernel runs no 32-bit code), else the 64-bit build.
if can_run_32bit; then
  build=$build/win32
  echo "demo: running the shipped 32-bit programs under WOW64 ($build)"
else
  build=$build/win64
  echo "demo: this machine cannot run 32-bit programs: running the 64-bit build ($build)"
fi
interactive=
if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  export WINE_SESSION_DISPLAY=$DISPLAY
  interactive=1
fi
pids=()
session=
demo=$build/demo
prefix=$demo/prefix
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
  rm -rf "$prefix"
  [ -n "$session" ] && export WINEPREFIX=$session
  wine_session_stop "$build"
}
trap cleanup EXIT
wine_session_start "$build"
# The demo's own prefix: the session's without the HAL.
session=$WINEPREFIX
rm -rf "$prefix"
bash "$root/scripts/prefix-without-hal.sh" "$session" "$prefix"
export WINEPREFIX=$prefix

# Two 8-LED modules and one 5-LED module.
mkdir -p "$demo"
python3 - "$demo" <<'PY'
import sys, os
d = sys.argv[1]
def xml(n, name):
    leds = "".join(f"<led>LED{i+1}</led>" for i in range(n))
    return (f'<?xml version="1.0"?><root><version>1.0</version><type>1</type><device><name>{name}</name>'
            f'<id>1</id><layout><led_count>{n}</led_count><size><width>{n}</width><height>1</height></size>'
            f'<led_name>{leds}</led_name></layout><supported_effect><effect><name>Static</name><id>1</id>'
            f'</effect></supported_effect><smb_device_address>88</smb_device_address></device></root>')
mods = [(8, "DIMM A1"), (8, "DIMM B1"), (5, "DIMM A2")]
with open(os.path.join(d, "TsrHalSim.ini"), "w", newline="\r\n") as f:
    f.write(f"[hal]\ncreate=1\ndevices={len(mods)}\nlog=calls.log\nstate=state.ini\n")
    for i, (n, name) in enumerate(mods):
        open(os.path.join(d, f"device{i}.xml"), "w").write(xml(n, name))
        f.write(f"[device{i}]\nxml=device{i}.xml\n")
PY
rm -f "$demo/calls.log" "$demo/state.ini"
export TSRSIM_CONFIG=$(winepath -w "$demo/TsrHalSim.ini" 2>/dev/null)

cd "$build/bin"
"$WINELOADER" "$build/bin/Prismel.exe" >/dev/null 2>&1 </dev/null &
app=$!
pids+=($app)

if [ -n "$interactive" ]; then
  echo "demo: Prismel is running on $DISPLAY; close its window to end the demo"
  wait "$app" || true
  exit 0
fi

# Wait for the main window, pick colours and apply them, then take a
# screenshot of the screen.
"$WINELOADER" "$build/bin/DemoCheck.exe" 120 pick </dev/null 2>/dev/null | tr -d '\r' || true
sleep 1
shot=$demo/prismel-demo.png
import -window root "$shot"
echo "demo: screenshot saved to $shot"
echo "demo: HAL calls logged in $demo/calls.log"
