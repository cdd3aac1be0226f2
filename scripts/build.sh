#!/usr/bin/env bash
# Configures and builds both trees from the same sources, each with its
# tests: $1/win32 (the shipped 32-bit programs) and $1/win64 (the same
# programs as 64-bit builds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
cmake -S "$root" -B "$build/win32" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake -S "$root" -B "$build/win64" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >/dev/null
cmake --build "$build/win32" -j"$(nproc)"
cmake --build "$build/win64" -j"$(nproc)"
