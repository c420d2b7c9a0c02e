#!/bin/sh
# The build's compiler launcher: ccache, and beside each precompiled header
# it makes a checksum file, which ccache hashes for every compile that
# uses the header instead of the header itself (hundreds of megabytes).
"$@" || exit
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
case "$out" in
  *.gch | *.pch) md5sum <"$out" >"$out.sum.tmp" && mv "$out.sum.tmp" "$out.sum" ;;
esac
