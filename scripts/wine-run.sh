#!/usr/bin/env bash
# Runs a cross-built program under Wine; ctest uses it as the emulator.
# Outside test.sh it finds the session of the build tree it runs in.
. "$(dirname "$0")/session-lookup.sh"
export WINEDEBUG=${WINEDEBUG:--all}
# Wine processes that a program starts (the virtual desktop among them)
# outlive it and would hold ctest's output pipes open for seconds: they
# inherit files instead.
out=$(mktemp) err=$(mktemp)
"${WINELOADER:-/usr/lib/wine/wine64}" "$@" >"$out" 2>"$err" </dev/null &
pid=$!
# With PRISMEL_CASE_LIMIT (seconds) a program still running then is ended
# here, before ctest's own limit: ctest would kill this script and its
# output would be lost. The watchdog keeps none of ctest's pipes.
dog=
if [ -n "${PRISMEL_CASE_LIMIT:-}" ]; then
  # What runs then goes with the output: a case stuck in starting a
  # process shows its half-started child.
  (sleep "$PRISMEL_CASE_LIMIT" && ps -eo pid,ppid,stat,etimes,args >"$out.limit" &&
    kill -KILL "$pid") </dev/null >/dev/null 2>&1 &
  dog=$!
fi
wait "$pid"
rc=$?
if [ -n "$dog" ]; then
  pkill -P "$dog" 2>/dev/null
  kill "$dog" 2>/dev/null
fi
cat "$out"
cat "$err" >&2
if [ -e "$out.limit" ]; then
  echo "wine-run: ended after $PRISMEL_CASE_LIMIT s: $*; what ran then:" >&2
  grep -E 'qemu|wine|xdotool|/bin/sh' "$out.limit" | grep -v -E 'wineserver|winedevice|grep' >&2
  rc=124
fi
rm -f "$out" "$err" "$out.limit"
exit $rc
