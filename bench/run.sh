#!/usr/bin/env bash
# Builds everything and runs one benchmark under Wine, once for each build:
# the 64-bit programs, then the shipped 32-bit programs (under qemu where the
# kernel runs no 32-bit code, so the emulation's cost shows beside the
# native figures):
#   bench/run.sh            the lighting service (about four minutes a build)
#   bench/run.sh delivery   the desktop program's Apply and start-up replay (about a minute a build)
# Further arguments go to the benchmark (--quick: a short pass). BUILD_DIR
# chooses the build folder (default build/), PRISMEL_TREES the builds
# (default "win64 win32").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=bin/ServiceBench.exe
case "${1:-}" in
  delivery) bench=bin/DeliveryBench.exe; shift ;;
  service) shift ;;
esac
exec bash "$root/scripts/in-session.sh" "$root/scripts/wine-run.sh" "$bench" "$@"
