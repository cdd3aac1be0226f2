#!/usr/bin/env bash
# Builds everything and runs all tests under Wine. Arguments go to ctest
# (for example -R Service).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/in-session.sh" ctest --output-on-failure -j"$(nproc)" --timeout 600 "$@"
