#!/bin/sh
# Installs the build and test tools that are missing (Debian 12), then
# configures the build folder given as $1 with the CMake options that follow.
set -e
# ZQ9_EXTRA_PKGS: what a caller needs beyond the build (the test command's
# clang for the fuzz targets).
pkgs="cmake ninja-build ccache g++ libgtest-dev libgmock-dev libbenchmark-dev locales pkg-config python3 binutils
  qt6-base-dev fonts-dejavu-core libcpp-httplib-dev curl $ZQ9_EXTRA_PKGS"
missing=""
for p in $pkgs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
fi
dir="$1"
shift
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake -S "$top" -B "$top/$dir" -G Ninja "$@" >/dev/null
