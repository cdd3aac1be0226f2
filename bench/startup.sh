#!/usr/bin/env bash
# Builds everything and runs the start-up benchmark of the desktop program
# under Wine: with the HAL installed, then through the installer in a prefix
# of its own (about two minutes). BUILD_DIR chooses the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$root/scripts/in-session.sh" bash -c '
  "$0/scripts/wine-run.sh" bin/StartupBench.exe present &&
  "$0/tests/app/private-prefix-run.sh" bin/StartupBench.exe installer' "$root"
