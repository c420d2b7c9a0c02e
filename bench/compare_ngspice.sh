#!/bin/sh
# The four circuits of bench/CircuitBench.cpp in zq9 (through the library)
# and in ngspice, printed as one markdown table. Each case's figure is
# computed from the points by the same trapezoidal rule for both programs;
# its exact value comes from the zq9 benchmark. ngspice gets the largest
# TMAX of its list whose error is not above zq9's (else its finest one).
# Ideal switches are 1 mOhm / 1 GOhm SW models. The ideal (0 V) diodes are
# SPICE diodes of emission coefficient 0.001: the forward drop stays below
# 0.5 mV over the currents met. ngspice's time is its own "Transient
# analysis time" (parsing and start-up excluded), the best of three runs;
# zq9's is its benchmark's mean time per run, the best of three repetitions.
# A second table follows: how both grow with RC ladders of n sections,
# with the buck whose output also feeds such a ladder, and with the buck's
# front end feeding a low-impedance ladder (1 Ohm, 10 nF sections, 10 Ohm
# at the end), at fixed TMAX (no exact figure to match there; the
# low-impedance rows give both programs' mean load voltage over
# 0.8-1 ms), and the fitted growth of zq9's time per step over the ladder
# sizes (per switching over the switched ones). zq9's dense eliminations
# and dense preparations are counted over one whole run.
# Usage: bench/compare_ngspice.sh [build folder, default build-perf]
set -e
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-build-perf}"
if ! command -v ngspice >/dev/null 2>&1; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends ngspice
fi
sh "$top/tools/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZQ9_BUILD_BENCH=ON
cmake --build "$top/$build" --target zq9_bench >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# figure MODE A B < "t y" lines: mean over [A, B], fundamental amplitude
# at frequency B over one period from A, or the last value.
figure() {
  awk -v mode="$1" -v a="$2" -v b="$3" '
    function f(x) { return mode == "sin" ? sin(w * x) : mode == "cos" ? cos(w * x) : 1 }
    function add(x0, y0, x1, y1,   u0, u1, v0, v1) {
      u0 = x0 > lo ? x0 : lo; u1 = x1 < hi ? x1 : hi
      if (u1 <= u0 || x1 == x0) return
      v0 = y0 + (u0 - x0) / (x1 - x0) * (y1 - y0)
      v1 = y0 + (u1 - x0) / (x1 - x0) * (y1 - y0)
      s += (v0 * f(u0) + v1 * f(u1)) / 2 * (u1 - u0)
    }
    BEGIN { pi = atan2(0, -1); n = 0 }
    { x[n] = $1 + 0; y[n] = $2 + 0; n++ }
    END {
      if (mode == "last") { printf "%.9g\n", y[n - 1]; exit }
      if (mode == "mean") { lo = a; hi = b; s = 0; for (i = 1; i < n; i++) add(x[i-1], y[i-1], x[i], y[i]); printf "%.9g\n", s / (b - a); exit }
      w = 2 * pi * b; lo = a; hi = a + 1 / b
      mode = "sin"; s = 0; for (i = 1; i < n; i++) add(x[i-1], y[i-1], x[i], y[i]); ss = s
      mode = "cos"; s = 0; for (i = 1; i < n; i++) add(x[i-1], y[i-1], x[i], y[i])
      printf "%.9g\n", 2 * b * sqrt(ss * ss + s * s)
    }'
}

# netlist CASE TMAX [N]: the ngspice deck, writing the output to
# $work/out.txt. N: the ladder's sections (ladder: 100 when not given).
# The buck converter of tests/data/Lib_buck.zq9, output node "out".
buck_front() {
  cat <<NET
V1 in 0 DC 12
VG g 0 PULSE(0 1 0 1n 1n 4.999u 10u)
S1 in sw g 0 SMOD
D1 0 sw DI
L1 sw out 100u IC=0
C1 out 0 10u IC=0
R1 out 0 10
NET
}

netlist() {
  case "$1" in
  buck)
    echo "* buck converter"
    buck_front
    echo ".tran 10n 5m 0 $2 UIC"
    out="v(out)" ;;
  bridge) cat <<NET
* bridge rectifier
V1 a b SIN(0 10 50)
D1 b p DI
D2 a p DI
D3 0 b DI
D4 0 a DI
C1 p 0 1000u IC=0
R1 p 0 100
.tran 10n 60m 0 $2 UIC
NET
    out="v(p)" ;;
  inverter) cat <<NET
* full-bridge inverter
V1 dc 0 DC 100
VG g 0 PULSE(0 1 0 1n 1n 499.999u 1m)
S1 dc a g 0 SMOD
S2 a 0 0 g SMODN
S3 dc b 0 g SMODN
S4 b 0 g 0 SMOD
L1 a o 1m IC=0
C1 o b 10u IC=0
R1 o b 10
.tran 10n 10m 0 $2 UIC
NET
    out="v(o,b)" ;;
  ladder)
    secs="${3:-100}"
    echo "* RC ladder of $secs sections"
    echo "V1 n1 0 DC 1"
    awk -v n="$secs" 'BEGIN { for (k = 1; k <= n; k++) printf "R%d n%d n%d 1k\nC%d n%d 0 1n IC=0\n", k, k, k + 1, k, k + 1 }'
    echo ".tran 10n 2m 0 $2 UIC"
    out="v(n$((secs + 1)))" ;;
  switched)
    echo "* buck converter feeding an RC ladder of $3 sections"
    buck_front
    awk -v n="$3" 'BEGIN { for (k = 1; k <= n; k++) printf "RL%d %s l%d 1k\nCL%d l%d 0 1n IC=0\n", k, k == 1 ? "out" : "l" (k - 1), k, k, k }'
    echo ".tran 10n 1m 0 $2 UIC"
    out="v(out)" ;;
  lowimp)
    echo "* buck front end feeding a low-impedance ladder of $3 sections"
    buck_front | grep -v '^[CR]1 '
    awk -v n="$3" 'BEGIN { for (k = 1; k <= n; k++) printf "RL%d %s l%d 1\nCL%d l%d 0 10n IC=0\n", k, k == 1 ? "out" : "l" (k - 1), k, k, k
                           printf "RLOAD l%d 0 10\n", n }'
    echo ".tran 10n 1m 0 $2 UIC"
    out="v(l$3)" ;;
  esac
  cat <<NET
.model SMOD SW(VT=0.5 VH=0 RON=1m ROFF=1G)
.model SMODN SW(VT=-0.5 VH=0 RON=1m ROFF=1G)
.model DI D(IS=1e-6 N=0.001)
.control
run
wrdata $work/out.txt $out
rusage all
quit
.endc
.end
NET
}

# ngspice_best: runs $work/deck.cir three times; ntime = the best
# "Transient analysis time" in ms.
ngspice_best() {
  ntime=""
  for run in 1 2 3; do
    ngspice -b "$work/deck.cir" > "$work/ng.log" 2>&1 || true
    t=$(grep -i '^Transient analysis time' "$work/ng.log" | awk '{ print $NF * 1000 }')
    ntime=$(awk -v a="$ntime" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
}

# zq9_run FILTER: the benchmark three times over, each time the mean of
# its iterations, as CSV. zq9_val KEY BY: KEY of the one of the three with
# the least BY: zq9's best of three, as ngspice's.
zq9_run() {
  "$top/$build/bench/zq9_bench" --benchmark_filter="$1" --benchmark_format=csv \
      --benchmark_min_time=0.3 --benchmark_repetitions=3 2>/dev/null > "$work/zq9.csv"
}
zq9_val() {
  awk -F, -v key="$1" -v by="$2" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    { name = $1; gsub(/"/, "", name) }
    name ~ /_(mean|median|stddev|cv)$/ { next }
    !(key in col) || !(by in col) { next }
    best == "" || $col[by] + 0 < best { best = $col[by] + 0; v = $col[key] }
    END { if (best != "") print v }' "$work/zq9.csv"
}

# case: zq9 benchmark, zq9 step (ns), figure arguments, ngspice TMAX list.
cases="buck:BM_BuckConverter5ms:5000:last 0 0:1u 500n 200n 100n 50n 20n
bridge:BM_BridgeRectifier60ms:200000:mean 40e-3 60e-3:100u 50u 20u 10u 5u 2u 1u 500n
inverter:BM_FullBridgeInverter10ms:10000:sin 9e-3 1e3:10u 5u 2u 1u 500n 200n 100n
ladder:BM_RcLadder100x2ms:20000:last 0 0:20u 10u 5u 2u 1u 500n 200n"

echo "| case | zq9 time (ms) | zq9 steps | zq9 figure (error) | ngspice time (ms) | ngspice points | ngspice figure (error) | ratio |"
echo "|---|---|---|---|---|---|---|---|"
echo "$cases" | while IFS=: read -r name bench step fig tmaxes; do
  zq9_run "$bench/$step\$"
  val() { zq9_val "$1" real_time; }
  ztime=$(val real_time); zsteps=$(val steps); zfig=$(val figure); exact=$(val exact); zerr=$(val error_pct)
  best=""
  for tmax in $tmaxes; do
    netlist "$name" "$tmax" > "$work/deck.cir"
    ngspice_best
    points=$(wc -l < "$work/out.txt")
    nfig=$(figure $fig < "$work/out.txt")
    nerr=$(awk -v v="$nfig" -v e="$exact" 'BEGIN { d = (v - e) / e * 100; print d < 0 ? -d : d }')
    best="$tmax $ntime $points $nfig $nerr"
    awk -v a="$nerr" -v b="$zerr" 'BEGIN { exit !(a <= b) }' && break
  done
  echo "$best" | awk -v n="$name" -v s="$step" -v zt="$ztime" -v zs="$zsteps" -v zf="$zfig" -v ze="$zerr" -v ex="$exact" '
    { printf "| %s (exact %.6g) | %.3f (step %g ns) | %d | %.6g (%.2g %%) | %.1f (TMAX %s) | %d | %.6g (%.2g %%) | %s |\n",
        n, ex, zt, s, zs, zf, ze, $2, $1, $3, $4, $5, sprintf($2 / zt >= 10 ? "%.0f" : "%.2f", $2 / zt) }'
done

# Scaling: case, zq9 benchmark, ngspice TMAX, sizes.
scaling="ladder:BM_LadderSteps2ms:20u:10 30 100 300 1000
switched:BM_SwitchedLadder1ms:50n:10 100 1000
lowimp:BM_LowImpedanceLadder1ms:1u:100 1000"

echo
echo "| case | n | zq9 unknowns | zq9 dense (eliminations / preparations) | zq9 steps | zq9 per step (us) | zq9 per switching (us) | zq9 open (ms) | zq9 run (ms) | zq9 V end | zq9 mean | ngspice time (ms) | ngspice points | ngspice V end | ngspice mean | ratio |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
: > "$work/fit.txt"
echo "$scaling" | while IFS=: read -r name bench tmax sizes; do
  for n in $sizes; do
    zq9_run "$bench/$n\$"
    val() { v=$(zq9_val "$1" run_ms); echo "${v:--}"; }
    ztime=$(val real_time); zsteps=$(val steps); zunk=$(val unknowns); zend=$(val v_end)
    zstep=$(val us_per_step); zsw=$(val us_per_switching); zopen=$(val open_ms); zrun=$(val run_ms)
    zmean=$(val mean); zdense="$(val dense_solutions) / $(val dense_preparations)"
    echo "$name $n $zstep $zsw" >> "$work/fit.txt"
    netlist "$name" "$tmax" "$n" > "$work/deck.cir"
    ngspice_best
    points=$(wc -l < "$work/out.txt")
    nend=$(tail -1 "$work/out.txt" | awk '{ print $2 }')
    nmean=-
    [ "$zmean" = "-" ] || nmean=$(figure mean 0.8e-3 1e-3 < "$work/out.txt")
    awk -v c="$name" -v n="$n" -v zu="$zunk" -v zs="$zsteps" -v zp="$zstep" -v zw="$zsw" -v zt="$zrun" -v zo="$zopen" \
        -v zd="$zdense" -v ze="$zend" -v zm="$zmean" -v nt="$ntime" -v tm="$tmax" -v np="$points" -v ne="$nend" -v nm="$nmean" 'BEGIN {
      # ngspice reports whole milliseconds: 0 is below 1.
      nts = nt + 0 > 0 ? sprintf("%.1f", nt) : "< 1"
      r = zt + 0 > 0 ? (nt + 0 > 0 ? nt : 1) / zt : 0
      rs = r <= 0 ? "-" : sprintf(r >= 10 ? "%.0f" : r >= 0.1 ? "%.2f" : "%.3f", r)
      if (r > 0 && nt + 0 <= 0) rs = "< " rs
      zms = zm == "-" ? "-" : sprintf("%.6g", zm)
      nms = nm == "-" ? "-" : sprintf("%.6g (%+.2f %%)", nm, (zm - nm) / nm * 100)
      printf "| %s | %d | %s | %s | %d | %.2f | %s | %.3f | %.3f | %.6g | %s | %s (TMAX %s) | %d | %.6g | %s | %s |\n",
        c, n, zu == "-" ? "-" : sprintf("%d", zu), zd, zs, zp, zw == "-" ? "-" : sprintf("%.2f", zw), zo, zt, ze, zms, nts, tm,
        np, ne, nms, rs }'
  done
done
# Least-squares slope of log(time per step) over log(n); the switched
# ladder's per switching.
awk '{ k = $1; y = k == "ladder" ? $3 : $4
       if (y + 0 <= 0) next
       x = log($2); y = log(y); c[k]++; sx[k] += x; sy[k] += y; sxx[k] += x * x; sxy[k] += x * y }
     function slope(k) { return (c[k] * sxy[k] - sx[k] * sy[k]) / (c[k] * sxx[k] - sx[k] * sx[k]) }
     END { print ""
           if (c["ladder"] > 1) printf "zq9 growth exponent of the time per step, ladder (%d sizes): %.2f\n", c["ladder"], slope("ladder")
           if (c["switched"] > 1) printf "zq9 growth exponent of the time per switching, switched ladder (%d sizes): %.2f\n", c["switched"], slope("switched")
           if (c["lowimp"] > 1) printf "zq9 growth exponent of the time per switching, low-impedance ladder (%d sizes): %.2f\n", c["lowimp"], slope("lowimp") }' "$work/fit.txt"
