#!/usr/bin/env bash
# Builds everything and runs the lighting-service benchmark once under Wine
# (about four minutes). BUILD_DIR chooses the build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec bash "$root/scripts/in-session.sh" "$root/scripts/wine-run.sh" bin/ServiceBench.exe
