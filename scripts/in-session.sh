#!/usr/bin/env bash
# Installs what is missing, builds both trees, then runs the given command
# in the Wine session of each tree in turn (in that tree's folder): first
# the 64-bit build, then the shipped 32-bit build. Each tree has its own
# prefix and Xvfb. Exits non-zero when the command failed in either tree.
# BUILD_DIR chooses the build folder (default build/); PRISMEL_TREES the
# trees (default "win64 win32"), e.g. PRISMEL_TREES=win32 for one of them.
# With IN_SESSION_LOG set, each tree's output is also written to
# $IN_SESSION_LOG.<tree>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
trees=${PRISMEL_TREES:-win64 win32}

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$build"

. "$root/scripts/wine-env.sh"
failed=0
for tree in $trees; do
  dir=$build/$tree
  [ -d "$dir" ] || { echo "in-session: no build tree $dir" >&2; exit 2; }
  if [ "$(tree_bits "$dir")" = 32 ]; then
    echo "== $tree: the shipped 32-bit programs (WOW64)"
    if ! can_run_32bit; then
      echo "in-session: $tree: this machine cannot run 32-bit programs (see scripts/setup.sh)" >&2
      failed=1
      continue
    fi
  else
    echo "== $tree: the 64-bit programs"
  fi
  rc=0
  (
    trap 'wine_session_stop "$dir"' EXIT
    # errexit does not hold inside a subshell on the left of ||.
    wine_session_start "$dir" || exit 1
    cd "$dir" || exit 1
    if [ -n "${IN_SESSION_LOG:-}" ]; then
      set -o pipefail
      "$@" 2>&1 | tee "$IN_SESSION_LOG.$tree"
    else
      "$@"
    fi
  ) || rc=$?
  [ "$rc" -eq 0 ] || failed=1
done
exit $failed
