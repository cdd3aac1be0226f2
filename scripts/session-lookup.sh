# Sourced by the runners that ctest and the benchmarks start: outside
# test.sh they take the Wine session of the build tree they run in (the
# nearest wine-session.env above the current folder).
if [ -z "${WINEPREFIX:-}" ]; then
  _d=$PWD
  while [ "$_d" != / ]; do
    if [ -f "$_d/wine-session.env" ]; then . "$_d/wine-session.env"; break; fi
    _d=$(dirname "$_d")
  done
  unset _d
fi
