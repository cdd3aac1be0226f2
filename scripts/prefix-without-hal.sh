#!/usr/bin/env bash
# Makes DEST a copy of the Wine prefix SRC without the simulated HAL
# (neither its library nor its registration): the state of a machine on
# which the vendor's package was never installed. The copy hard-links SRC's
# files where it can and copies those Wine may rewrite in place, so it is
# quick and leaves SRC alone. DEST gets a wineserver of its own.
set -euo pipefail
src=$1 dest=$2
mkdir -p "$dest"
if ! cp -al "$src/." "$dest/" 2>/dev/null; then
  # Another file system (a /tmp in memory): links cannot cross it, so a
  # plain copy, made afresh so that no half-linked file is written through.
  rm -rf "$dest" && mkdir -p "$dest"
  cp -a "$src/." "$dest/"
fi
rm -f "$dest/wineserver"
(cd "$src" && find . -type f \( -name '*.reg' -o -iname '*.ini' -o -iname '*.log' -o -iname '*.txt' \
     -o -iname '*.dat' \) -print0 | xargs -0 -r cp --parents --remove-destination -t "$dest")
rm -rf "$dest/drive_c/Program Files/Tessra" "$dest/drive_c/Program Files (x86)/Tessra"
# Every registry key of the HAL's class id goes (both registry views).
python3 - "$dest/system.reg" <<'PY'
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
