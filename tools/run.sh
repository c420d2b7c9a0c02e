#!/bin/sh
# Sets up, builds the program and starts it on an example schematic. On a
# machine without a display it runs in a virtual X server, saves a picture
# of its screen as build/zq9.png and closes again.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
ZQ9_EXTRA_PKGS="xvfb xauth x11-utils imagemagick" sh "$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=Release -DZQ9_TEST_BUILD=OFF
cmake --build "$top/build" --target zq9
schematic="${1:-$top/examples/buck_converter.zq9}"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$top/build/gui/zq9" "$schematic"
fi
echo "no display: zq9 runs in a virtual X server for a moment"
ZQ9_SCREENSHOT="$top/build/zq9.png" sh "$top/tests/gui/x11/window_test.sh" "$top/build/gui/zq9" "$schematic"
echo "its screen: $top/build/zq9.png"
