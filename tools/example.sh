#!/bin/sh
# Sets up, builds the library and runs its example: a C program that opens
# examples/rlc.zq9 through libzq9_dll.so and prints the capacitor voltage
# of the ringing RLC circuit.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
sh "$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=Release -DZQ9_TEST_BUILD=OFF
cmake --build "$top/build" --target zq9_rlc_table
"$top/build/examples/zq9_rlc_table" "$top/examples/rlc.zq9"
