#!/usr/bin/env bash
# Installs what the build, the tests and the demo need. Idempotent: when
# everything is present it only checks and returns.
#
# The shipped programs are 32-bit: they run under Wine's 32-bit loader
# (wine32, i386 architecture) in a WoW64 prefix. Where the kernel runs no
# 32-bit code (ia32 emulation off), the 32-bit loader runs under qemu's
# user-mode emulator, registered for i386 ELF files in binfmt_misc.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
export DEBIAN_FRONTEND=noninteractive
updated=
apt_update() { [ -n "$updated" ] || { apt-get update -q; updated=1; }; }

# The packages of scripts/packages.txt with the given tag ("" for untagged).
listed() { awk -v tag="$1" '!/^[[:space:]]*(#|$)/ && $2 == tag { print $1 }' "$here/packages.txt"; }

install_listed() {
  local p need=()
  for p in $(listed "$1"); do have_pkg "$p" || need+=("$p"); done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "setup: installing ${need[*]}"
  apt_update || return 1
  apt-get install -y -q --no-install-recommends "${need[@]}"
}

install_listed ""
[ -x /usr/lib/wine/wine64 ] || { echo "setup: 64-bit Wine is missing" >&2; exit 1; }

# --- 32-bit code ---------------------------------------------------------
# Where the kernel runs no 32-bit code, qemu runs it. Only qemu 10
# (bookworm-backports) will do: bookworm's qemu 7.2 does not know
# MAP_FIXED_NOREPLACE, and every 32-bit Wine process then spends about a
# minute in its mmap calls before it starts.
qemu=/usr/bin/qemu-i386
qemu_major() { "$qemu" --version 2>/dev/null | sed -n 's/^qemu-i386 version \([0-9]*\).*/\1/p'; }

install_qemu() {
  local major suite list uri
  major=$(qemu_major || true)
  [ -n "$major" ] && [ "$major" -ge 10 ] && return 0
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")-backports
  list=/etc/apt/sources.list.d/prismel-backports.list
  if ! grep -rqs -E "^[^#]*[[:space:]]$suite([[:space:]]|$)" /etc/apt/sources.list /etc/apt/sources.list.d/ &&
     ! grep -rqs -E "^Suites:.*[[:space:]]$suite([[:space:]]|$)" /etc/apt/sources.list.d/; then
    # Same mirror as the machine's own binary sources.
    uri=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | head -n1 || true)
    if [ -z "$uri" ]; then
      uri=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n1 || true)
    fi
    [ -n "$uri" ] || { echo "setup: no Debian mirror found in the apt sources" >&2; return 1; }
    echo "setup: adding $suite from $uri"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" > "$list" || return 1
  fi
  echo "setup: installing qemu-user from $suite"
  updated=
  apt_update || return 1
  apt-get install -y -q --no-install-recommends -t "$suite" $(listed emulator) || return 1
  major=$(qemu_major || true)
  [ -n "$major" ] && [ "$major" -ge 10 ] ||
    { echo "setup: qemu-user 10 or later is needed, found: $("$qemu" --version 2>&1 | head -n1)" >&2; return 1; }
}

# The binfmt entry is kernel state (gone after a reboot), so it is checked
# on every run. Flag F opens the interpreter at registration, so it works
# whatever the process's root or namespace.
register_qemu() {
  local bfm=/proc/sys/fs/binfmt_misc
  [ -e "$bfm/register" ] || mount -t binfmt_misc binfmt_misc "$bfm" || return 1
  if [ ! -e "$bfm/prismel-i386" ]; then
    echo "setup: registering $qemu for i386 programs"
    printf '%s' ':prismel-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemu"':F' \
      > "$bfm/register" || return 1
  fi
  grep -qx enabled "$bfm/prismel-i386" || echo 1 > "$bfm/prismel-i386" || return 1
}

# Wine's 32-bit side, after the emulator so that its packages' own set-up
# programs can run.
install_wine32() {
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture"
    dpkg --add-architecture i386 || return 1
    updated=
  fi
  install_listed 32bit || return 1
  [ -x /usr/lib/wine/wine ] || { echo "setup: 32-bit Wine is missing" >&2; return 1; }
}

setup_32bit() {
  if ! bash "$here/i386-probe.sh"; then
    install_qemu || return 1
    register_qemu || return 1
    bash "$here/i386-probe.sh" || { echo "setup: 32-bit programs still do not run" >&2; return 1; }
  fi
  install_wine32
}

# Without it only the 64-bit build runs here: the demo says so, and the
# test run fails on its 32-bit tree.
setup_32bit || echo "setup: warning: this machine cannot run the 32-bit programs" >&2
