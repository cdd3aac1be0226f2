#!/usr/bin/env bash
# Installs what is missing, builds both trees, starts the Wine session of the
# 64-bit tree and runs the given command in it (in that tree's folder).
# BUILD_DIR chooses the build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

tests=$build/win64
. "$root/scripts/wine-env.sh"
trap 'wine_session_stop "$tests"' EXIT
wine_session_start "$tests"
cd "$tests"
"$@"
