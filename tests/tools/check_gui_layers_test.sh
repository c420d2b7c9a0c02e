#!/bin/sh
# The program's layer check passes a tree whose includes reach down, fails
# an upward include and an include between folders of one layer that it does
# not allow (naming the file), and a folder without a layer.
set -e
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/gui/common" "$tmp/gui/document" "$tmp/gui/windows" "$tmp/gui/import" "$tmp/gui/shell"
printf '#pragma once\n' > "$tmp/gui/common/Low.h"
printf '#pragma once\n#include "Low.h"\n' > "$tmp/gui/document/Doc.h"
printf '#pragma once\n#include "Doc.h"\n' > "$tmp/gui/windows/Win.h"
printf '#include "Win.h"\n#include "Imp.h"\n' > "$tmp/gui/shell/Top.cpp"
printf '#pragma once\n#include "Low.h"\n' > "$tmp/gui/import/Imp.h"
sh "$check" "$tmp" || { echo "a downward tree failed"; exit 1; }

printf '#include "Doc.h"\n  #  include "Win.h"\n' > "$tmp/gui/document/Doc.cpp"
if out=$(sh "$check" "$tmp"); then
  echo "an upward include passed"; exit 1
fi
echo "$out" | grep -q '^gui/document/Doc.cpp includes Win.h of windows, a higher layer than document' ||
  { echo "wrong report: $out"; exit 1; }
rm "$tmp/gui/document/Doc.cpp"

printf '#include "Win.h"\n' > "$tmp/gui/import/Imp.cpp"
if out=$(sh "$check" "$tmp"); then
  echo "an include within a layer that is not allowed passed"; exit 1
fi
echo "$out" | grep -q '^gui/import/Imp.cpp includes Win.h of windows, which import may not include' ||
  { echo "wrong report: $out"; exit 1; }
rm "$tmp/gui/import/Imp.cpp"

mkdir -p "$tmp/gui/gadgets" && printf '\n' > "$tmp/gui/gadgets/X.cpp"
if sh "$check" "$tmp" >/dev/null; then
  echo "a folder without a layer passed"; exit 1
fi
echo ok
