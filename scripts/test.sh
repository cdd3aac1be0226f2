#!/usr/bin/env bash
# Installs what is missing, builds both trees and runs all tests under Wine.
# Arguments go to ctest (for example -R Service).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

tests=$build/win64
. "$root/scripts/wine-env.sh"
trap 'wine_session_stop "$tests"' EXIT
wine_session_start "$tests"
ctest --test-dir "$tests" --output-on-failure -j"$(nproc)" --timeout 600 "$@"
