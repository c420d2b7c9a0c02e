#!/bin/sh
# The layer check passes a tree whose includes reach down and fails one with
# an upward include, naming the file.
set -e
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/engine/values" "$tmp/engine/circuit" "$tmp/library"
printf '#pragma once\n' > "$tmp/engine/values/Low.h"
printf '#pragma once\n#include "Low.h"\n' > "$tmp/engine/circuit/High.h"
printf '#include "High.h"\n' > "$tmp/library/Top.cpp"
sh "$check" "$tmp" || { echo "a downward tree failed"; exit 1; }
printf '#include "Low.h"\n  #  include "High.h"\n' > "$tmp/engine/values/Low.cpp"
if out=$(sh "$check" "$tmp"); then
  echo "an upward include passed"; exit 1
fi
echo "$out" | grep -q '^engine/values/Low.cpp includes High.h of circuit' || { echo "wrong report: $out"; exit 1; }
mkdir -p "$tmp/engine/gadgets" && printf '\n' > "$tmp/engine/gadgets/X.cpp"
rm "$tmp/engine/values/Low.cpp"
if sh "$check" "$tmp" >/dev/null; then
  echo "a folder without a layer passed"; exit 1
fi
echo ok
