#!/usr/bin/env bash
# Fetches TinyXML 2.6.2 from Debian's source package into $1 and applies
# Debian's patches except the one that forces TIXML_USE_STL.
# Uses a private sources list, so /etc/apt is left alone.
set -euo pipefail
dest=$1
[ -f "$dest/tinyxml.h" ] && [ -f "$dest/.patched" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists/partial" "$work/archives/partial"

# Same mirror as the machine's own binary sources.
uri=$(grep -h -m1 -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}' | head -n1 || true)
if [ -z "$uri" ]; then
  uri=$(grep -h -m1 -E '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}' | head -n1 || true)
fi
[ -n "$uri" ] || { echo "fetch-tinyxml: no Debian mirror found in the apt sources" >&2; exit 1; }
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" > "$work/sources.list"

opts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=-"
      -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::Archives=$work/archives"
      -o "APT::Sandbox::User=root")
apt-get -q "${opts[@]}" update >/dev/null
(cd "$work" && apt-get -q "${opts[@]}" source --download-only tinyxml >/dev/null)

orig=$(ls "$work"/tinyxml_*.orig.tar.* | head -n1)
deb=$(ls "$work"/tinyxml_*.debian.tar.* | head -n1)
rm -rf "$dest" && mkdir -p "$dest"
tar -xf "$orig" -C "$dest" --strip-components=1
mkdir -p "$work/debian" && tar -xf "$deb" -C "$work"
while read -r p _; do
  case "$p" in ''|'#'*) continue ;; *enforce-use-stl*) continue ;; esac
  patch -s -d "$dest" -p1 < "$work/debian/patches/$p"
done < "$work/debian/patches/series"
grep -q 'define TIXML_USE_STL' "$dest/tinyxml.h" && { echo "fetch-tinyxml: TIXML_USE_STL is forced" >&2; exit 1; }
touch "$dest/.patched"
