#!/usr/bin/env bash
# Builds everything and runs all tests under Wine, once on the 64-bit build
# and once on the shipped 32-bit build (WOW64). Arguments go to ctest (for
# example -R Service); PRISMEL_TREES=win32 runs one tree only. Ends with one
# summary line per tree and fails when either tree failed.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# A case that fails is run once more: the machine is shared and busy, and
# the emulated 32-bit programs slow it further. Cases that needed the second
# run are listed after the summary, so they stay in sight.
# A case still running after 110 s is ended by wine-run.sh, which then
# shows what it printed (ctest's limit per case is 120 s).
export PRISMEL_CASE_LIMIT=${PRISMEL_CASE_LIMIT:-110}
# Before the build: every package used is one the set-up installs, so a
# fresh machine gets it too (this one may keep packages from long ago).
bash "$here/setup.sh" && /usr/bin/python3 "$here/check-packages.py" || {
  for tree in ${PRISMEL_TREES:-win64 win32}; do echo "$tree: did not run"; done
  exit 1
}
IN_SESSION_LOG=$logs/ctest bash "$here/in-session.sh" \
  ctest --output-on-failure -j"$(nproc)" --timeout 600 --repeat until-pass:2 "$@"
rc=$?
echo
for tree in ${PRISMEL_TREES:-win64 win32}; do
  retried=$(grep -E '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*(Failed|Timeout|Exception)' "$logs/ctest.$tree" 2>/dev/null |
            sed -E 's/.*Test +#[0-9]+: ([^ ]+).*/\1/' | sort -u | tr '\n' ' ')
  [ -z "$retried" ] || echo "$tree: cases with a failed run: $retried"
done
for tree in ${PRISMEL_TREES:-win64 win32}; do
  # "100% tests passed, 0 tests failed out of 140"
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/ctest.$tree" 2>/dev/null | tail -n1)
  if [ -n "$line" ]; then
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    echo "$tree: $((total - failed)) passed, $failed failed"
  else
    echo "$tree: did not run"
    rc=1
  fi
done
exit $rc
