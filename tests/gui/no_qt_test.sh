#!/bin/sh
# Fails on a Qt include in engine/, library/ or a guicore unit (its source
# and its header), and on a Qt library that the guicore test binary needs.
# Usage: no_qt_test.sh SOURCE_ROOT GUICORE_TEST_BINARY GUICORE_SOURCES...
set -u
root="$1"
binary="$2"
shift 2
status=0
files="$(find "$root/engine" "$root/library" -name '*.h' -o -name '*.cpp' -o -name '*.c')"
for src in "$@"; do
  files="$files $src"
  [ -f "${src%.cpp}.h" ] && files="$files ${src%.cpp}.h"
done
for f in $files; do
  if grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$f"; then
    status=1
  fi
done
if readelf -d "$binary" | grep -E 'NEEDED.*libQt'; then
  echo "$binary needs Qt"
  status=1
fi
[ $status -eq 0 ] && echo "no Qt in the engine, the library or the guicore units"
exit $status
