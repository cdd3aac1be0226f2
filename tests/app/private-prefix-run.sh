#!/usr/bin/env bash
# Runs a test program in a Wine prefix of its own: a copy of the session's
# prefix without the simulated HAL (neither its library nor its
# registration), so the program under test installs it while the other
# tests keep theirs. The copy hard-links the session prefix's files and
# copies those Wine may rewrite in place; it and its wineserver end with
# the run.
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${WINEPREFIX:-}" ]; then
  d=$PWD
  while [ "$d" != / ]; do
    if [ -f "$d/wine-session.env" ]; then . "$d/wine-session.env"; break; fi
    d=$(dirname "$d")
  done
fi
base=${WINEPREFIX:?no Wine session}
priv=$(mktemp -d "${TMPDIR:-/tmp}/prismel-prefix.XXXXXX")
cleanup() {
  WINEPREFIX=$priv wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX=$priv wineserver -w >/dev/null 2>&1 || true
  rm -rf "$priv"
}
trap cleanup EXIT

cp -al "$base/." "$priv/"
rm -f "$priv/wineserver"
(cd "$base" && find . -type f \( -name '*.reg' -o -iname '*.ini' -o -iname '*.log' -o -iname '*.txt' \
     -o -iname '*.dat' \) -print0 | xargs -0 -r cp --parents --remove-destination -t "$priv")
rm -rf "$priv/drive_c/Program Files/Tessra" "$priv/drive_c/Program Files (x86)/Tessra"
# Every registry key of the HAL's class id goes (both registry views).
python3 - "$priv/system.reg" <<'PY'
import sys
path = sys.argv[1]
clsid = "{5e3a91c2-7d44-4b18-a6f0-2c9b81d4e317}"
out, skip = [], False
with open(path, encoding="utf-8", errors="surrogateescape") as f:
    for line in f:
        if line.startswith("["):
            skip = clsid in line.lower()
        if not skip:
            out.append(line)
with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
    f.writelines(out)
PY
export WINEPREFIX=$priv
bash "$here/../../scripts/wine-run.sh" "$@"
