#!/bin/sh
# Sets up, builds and runs every test; the GUI tests need no display. Extra arguments select another build
# folder and CMake options (used for the sanitizer run).
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
[ $# -gt 0 ] && shift
# Release unless the caller asks otherwise: no debug info keeps the
# build short on small CI machines, and all but the engine compile at -O1. No test runs the benchmarks, so they
# are left to their own build (bench/README.md).
ZQ9_EXTRA_PKGS="clang libclang-rt-14-dev xvfb xauth x11-utils" sh "$top/tools/setup.sh" "$dir" -DCMAKE_BUILD_TYPE=Release \
  -DZQ9_BUILD_BENCH=OFF -DZQ9_TEST_BUILD=ON "$@"
cmake --build "$top/$dir"
ctest --test-dir "$top/$dir" -j"$(nproc)" --output-on-failure
