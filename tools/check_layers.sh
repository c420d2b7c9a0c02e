#!/bin/sh
# Fails when a file of the engine or the library includes a header of a
# higher layer. Layers, lowest first; folders on one line are one layer and
# may include each other. A lower layer that needs something of a higher one
# gets an interface of its own (FormulaContext.h, DocBase.h, RunStore.h).
#
# Usage: check_layers.sh [source-root]   (default: this tree)
set -e
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

layers="base
values
xml
circuit signals
solver
elements
traces
document
library"

# folder -> layer number, then header name -> folder.
map=$(echo "$layers" | awk '{ for (i = 1; i <= NF; ++i) print $i, NR }')
folder_of() {
  case "$1" in
    library/*) echo library ;;
    engine/*) echo "$1" | cut -d/ -f2 ;;
  esac
}
headers=$(for f in engine/*/*.h library/*.h; do
  if [ -f "$f" ]; then echo "$(basename "$f") $(folder_of "$f")"; fi
done)

bad=0
for f in engine/*/*.h engine/*/*.cpp library/*.h library/*.cpp; do
  [ -f "$f" ] || continue
  from=$(folder_of "$f")
  from_layer=$(echo "$map" | awk -v d="$from" '$1 == d { print $2 }')
  if [ -z "$from_layer" ]; then
    echo "$f: folder '$from' has no layer in tools/check_layers.sh"
    bad=1
    continue
  fi
  for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f"); do
    to=$(echo "$headers" | awk -v h="$(basename "$inc")" '$1 == h { print $2; exit }')
    [ -n "$to" ] || continue
    to_layer=$(echo "$map" | awk -v d="$to" '$1 == d { print $2 }')
    if [ "$to_layer" -gt "$from_layer" ]; then
      echo "$f includes $inc of $to, a higher layer than $from"
      bad=1
    fi
  done
done
exit $bad
