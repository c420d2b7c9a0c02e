#!/bin/sh
# The shared library exports exactly the functions that zq9_dll.h declares.
# $1: the library, $2: the header.
set -e
nm -D --defined-only "$1" | awk '{ print $3 }' | grep -v '^_' | sort > /tmp/zq9_exports.$$
grep -o 'ZQ9_[A-Za-z]*(' "$2" | tr -d '(' | sort -u > /tmp/zq9_declared.$$
status=0
if ! cmp -s /tmp/zq9_exports.$$ /tmp/zq9_declared.$$; then
  echo "exported and declared differ:"
  diff /tmp/zq9_exports.$$ /tmp/zq9_declared.$$ || true
  status=1
fi
test "$(wc -l < /tmp/zq9_declared.$$)" -eq 70 || { echo "the header declares $(wc -l < /tmp/zq9_declared.$$)"; status=1; }
rm -f /tmp/zq9_exports.$$ /tmp/zq9_declared.$$
exit $status
