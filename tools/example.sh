#!/bin/sh
# Sets up, builds and runs the example: number literals read and printed
# back in engineering notation.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
sh "$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=Release
cmake --build "$top/build" --target zq9_numbers
"$top/build/examples/zq9_numbers" 4k7 10u 1.5kOhm 0x1F 0b101 5i64 2j 1meg -2.5e-7
