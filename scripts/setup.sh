#!/usr/bin/env bash
# Installs what the build, the tests and the demo need. Idempotent: when
# everything is present it only checks and returns.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# Both MinGW toolchains: the shipped 32-bit programs, and the 64-bit build
# that runs under 64-bit Wine here. This machine runs no 32-bit code, so
# no 32-bit Wine is installed.
for p in g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools cmake make googletest python3 python3-pil \
         wine wine64 xvfb xdotool imagemagick x11-apps fonts-wqy-microhei \
         ca-certificates xz-utils patch; do
  have_pkg "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "setup: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi
[ -x /usr/lib/wine/wine64 ] || { echo "setup: 64-bit Wine is missing" >&2; exit 1; }
