#!/bin/sh
# The buck converter of bench/BuckBench.cpp (12 V, 100 kHz, duty 0.5,
# 100 uH, 10 uF, 10 Ohm, ideal switch and diode, 5 ms) in zq9 and in
# ngspice, with the error of each against the analytical mean output D*Vin
# = 6 V over the fifth millisecond. ngspice has no ideal diode: in
# continuous conduction the diode conducts exactly while the switch is
# open, so it is a second switch driven by the inverted gate, and both
# switches are 1 mOhm / 1 GOhm, which is as close to ideal as SPICE allows.
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v ngspice >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ngspice
fi
sh "$top/tools/setup.sh" build -DCMAKE_BUILD_TYPE=Release
cmake --build "$top/build" --target zq9_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

echo "| simulator | max step | run time (ms) | steps | mean (V) | error |"
echo "|---|---|---|---|---|---|"
for step in 1000 5000; do
  "$top/build/bench/zq9_bench" --benchmark_filter="BM_BuckConverter5ms/$step\$" --benchmark_format=csv \
      2>/dev/null | grep '^"BM_' > "$work/zq9.csv"
  awk -F, -v s="$step" '{ printf "| zq9 | %g ns | %.2f | %d | %.6f | %.2g %% |\n", s, $3, $13, $12, $11 }' "$work/zq9.csv"
done

for tmax in 1u 200n 100n 20n; do
  cat > "$work/buck.cir" <<NET
* buck converter
V1 in 0 DC 12
VG g 0 PULSE(0 1 0 1n 1n 4.999u 10u)
S1 in sw g 0 SMOD
S2 sw 0 0 g SMODN
.model SMOD SW(VT=0.5 VH=0 RON=1m ROFF=1G)
.model SMODN SW(VT=-0.5 VH=0 RON=1m ROFF=1G)
L1 sw out 100u IC=0
C1 out 0 10u IC=0
R1 out 0 10
.tran 10n 5m 0 $tmax UIC
.meas tran vavg AVG v(out) FROM=4m TO=5m
.control
run
print vavg
let n = length(time)
print n
quit
.endc
.end
NET
  t0=$(now)
  ngspice -b "$work/buck.cir" > "$work/ng.log" 2>&1
  t1=$(now)
  mean=$(grep -i '^vavg' "$work/ng.log" | head -1 | awk '{ print $3 }')
  n=$(grep -i '^n ' "$work/ng.log" | head -1 | awk '{ print $3 }')
  awk -v a="$t0" -v b="$t1" -v m="$mean" -v n="$n" -v s="$tmax" \
    'BEGIN { e = (m - 6) / 6 * 100; if (e < 0) e = -e; printf "| ngspice | %s | %.1f | %d | %.6f | %.2g %% |\n", s, (b - a) * 1000, n, m, e }'
done
