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
# Wine processes that a program starts (the virtual desktop among them)
# outlive it and would hold ctest's output pipes open for seconds: they
# inherit files instead.
out=$(mktemp) err=$(mktemp)
"${WINELOADER:-/usr/lib/wine/wine64}" "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
cat "$err" >&2
rm -f "$out" "$err"
exit $rc
