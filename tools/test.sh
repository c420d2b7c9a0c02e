#!/bin/sh
# Sets up, builds and runs every test. Extra arguments select another build
# folder and CMake options (used for the sanitizer run).
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
[ $# -gt 0 ] && shift
sh "$top/tools/setup.sh" "$dir" "$@"
cmake --build "$top/$dir"
ctest --test-dir "$top/$dir" -j"$(nproc)" --output-on-failure
