#!/usr/bin/env bash
# Builds everything and runs one benchmark once under Wine:
#   bench/run.sh            the lighting service (about four minutes)
#   bench/run.sh delivery   the desktop program's Apply and start-up replay (about a minute)
# Further arguments go to the benchmark (--quick: a short pass). BUILD_DIR
# chooses the build folder (default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=bin/ServiceBench.exe
case "${1:-}" in
  delivery) bench=bin/DeliveryBench.exe; shift ;;
  service) shift ;;
esac
exec bash "$root/scripts/in-session.sh" "$root/scripts/wine-run.sh" "$bench" "$@"
