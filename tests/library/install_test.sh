#!/bin/sh
# Installs the library into a staged prefix (DESTDIR), builds the C example
# against it through pkg-config and through the CMake package, runs both
# and the Python example, and checks that all three print the same table.
# $1: the build folder, $2: the source folder.
set -e
build="$1"
src="$2"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
prefix=/usr/local
DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$stage$prefix"
lib="$(ls -d "$root"/lib*/ | head -1)"
test -L "${lib}libzq9_dll.so" && test -f "${lib}libzq9_dll.so.1"
soname="$(objdump -p "${lib}libzq9_dll.so" | awk '/SONAME/ { print $2 }')"
test "$soname" = "libzq9_dll.so.1" || { echo "soname is '$soname'"; exit 1; }

# pkg-config, with the staged tree as the system root.
export PKG_CONFIG_PATH="${lib}pkgconfig" PKG_CONFIG_SYSROOT_DIR="$stage"
test "$(pkg-config --modversion zq9_dll)" = "3.0.1"
cc -Wall -Wextra -Werror $(pkg-config --cflags zq9_dll) -o "$stage/rlc_pc" "$src/examples/rlc_table.c" \
   $(pkg-config --libs zq9_dll) -Wl,-rpath,"$lib"
"$stage/rlc_pc" "$src/examples/rlc.zq9" > "$stage/pc.txt"

# The CMake package.
cmake -S "$src/examples/consumer" -B "$stage/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$root" >/dev/null
cmake --build "$stage/consumer" >/dev/null
"$stage/consumer/rlc_table" "$src/examples/rlc.zq9" > "$stage/cmake.txt"

# Python through ctypes, loading the staged library by its soname path.
python3 "$src/examples/rlc.py" "$src/examples/rlc.zq9" "${lib}libzq9_dll.so.1" > "$stage/py.txt"

cmp "$stage/pc.txt" "$stage/cmake.txt"
cmp "$stage/pc.txt" "$stage/py.txt"
test "$(wc -l < "$stage/pc.txt")" -eq 23
echo "install: pkg-config, CMake package and Python give the same $(wc -l < "$stage/pc.txt") lines"
