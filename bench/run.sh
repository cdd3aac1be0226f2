#!/usr/bin/env bash
# Builds everything and runs the lighting-service benchmark once under Wine
# (about four minutes). BUILD_DIR chooses the build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

tests=$build/win64
. "$root/scripts/wine-env.sh"
trap 'wine_session_stop "$tests"' EXIT
wine_session_start "$tests"
"$root/scripts/wine-run.sh" "$tests/bin/ServiceBench.exe"
