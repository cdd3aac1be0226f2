#!/usr/bin/env bash
# Runs a test program in a Wine prefix of its own: a copy of the session's
# prefix without the simulated HAL, so the program under test installs it
# while the other tests keep theirs. The copy and its wineserver end with
# the run.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/session-lookup.sh"
base=${WINEPREFIX:?no Wine session}
# Beside the session's prefix: on its file system the copy can hard-link.
priv=$(mktemp -d "$(dirname "$base")/prismel-prefix.XXXXXX")
cleanup() {
  WINEPREFIX=$priv wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$priv wineserver -w >/dev/null 2>&1 || true
  rm -rf "$priv"
}
trap cleanup EXIT
bash "$here/../../scripts/prefix-without-hal.sh" "$base" "$priv" || exit 1
export WINEPREFIX=$priv
bash "$here/../../scripts/wine-run.sh" "$@"
