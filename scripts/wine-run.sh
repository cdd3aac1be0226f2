#!/usr/bin/env bash
# Runs a cross-built program under Wine; ctest uses it as the emulator.
# Outside test.sh it finds the session of the build tree it runs in.
if [ -z "${WINEPREFIX:-}" ]; then
  d=$PWD
  while [ "$d" != / ]; do
    if [ -f "$d/wine-session.env" ]; then . "$d/wine-session.env"; break; fi
    d=$(dirname "$d")
  done
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec "${WINELOADER:-/usr/lib/wine/wine64}" "$@"
