#!/bin/sh
# End to end: the program started offscreen with -http and its own
# preferences (a free port, the link's folder a temporary one holding a
# copy of the RC fixture, opened at the start) answers curl.
# Usage: curl_test.sh ZQ9_PROGRAM TEST_DATA_FOLDER
set -u
prog="$1"
data="$2"
command -v curl >/dev/null || { echo "curl is not installed"; exit 1; }
home="$(mktemp -d)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
folder="$home/served"
mkdir -p "$home/.config/zq9" "$folder"
cp "$data/Lib_rc.zq9" "$folder/Lib_rc.zq9"
printf 'outside' >"$home/outside.zq9"
cat >"$home/.config/zq9/zq9.zqp" <<PREFS
<ZQ9_preferences>
<Version Ver="3" Rev="0" Core="1" GUI="1" />
<Application ShowRegistry="false" ShowSubscribe="false" />
<HTTP Port="$port" Folder="$folder" />
</ZQ9_preferences>
PREFS
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home" \
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false" "$prog" "$folder/Lib_rc.zq9" -http >"$home/out.txt" 2>&1 &
pid=$!
base="http://127.0.0.1:$port"
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
# The reply body of a query; the status code with -w when asked.
get() {
  curl -s --max-time 10 "$@"
}
i=0
until page="$(get "$base/")" && [ -n "$page" ]; do
  i=$((i + 1))
  [ $i -lt 300 ] || { echo "no link on port $port"; cat "$home/out.txt"; exit 1; }
  kill -0 "$pid" 2>/dev/null || { echo "the program ended"; cat "$home/out.txt"; exit 1; }
  sleep 0.1
done
case "$page" in
  "ZQ9  Version 3.0.1.1, 12/16/2026<br>"*) ;;
  *) fail "version page: $page" ;;
esac
type="$(get -o /dev/null -w '%{content_type}' "$base/?a&b")"
[ "$type" = "text/plain; charset=utf-8" ] || fail "content type: $type"
[ "$(get "$base/?a&b")" = "Too many parameters" ] || fail "two parameters"
r1="$(get "$base/?R1.R")"
case "$r1" in
  1k | 1e+3 | 1000) ;;
  *) fail "R1.R is $r1" ;;
esac
# "+" and "%20" are blanks of the command line.
[ "$(get "$base/?R1.R+")" = "$r1" ] || fail "R1.R+"
[ "$(get "$base/?cmd=R1.R%20")" = "$r1" ] || fail "cmd=R1.R%20"
# A web page's request runs nothing.
code="$(get -o /dev/null -w '%{http_code}' -H "Origin: http://example.com" "$base/?R1.R=5k")"
[ "$code" = "403" ] || fail "cross-site request got $code"
[ "$(get -H "Origin: http://example.com" "$base/?R1.R=5k")" = "Forbidden" ] || fail "cross-site body"
code="$(get -o /dev/null -w '%{http_code}' -H "Host: rebound.example:$port" "$base/?R1.R=5k")"
[ "$code" = "403" ] || fail "rebound host got $code"
r="$(get "$base/?R1.R")"
[ "$r" = "$r1" ] || fail "R1.R became $r"
# Programs start only when the user allows it.
r="$(get "$base/?cmd=cmd%20/bin/true")"
[ "$r" = "Command 'cmd' is not allowed" ] || fail "cmd: $r"
# Remote commands and a run: the charge of the RC (1 ms) at 0 ... 5 ms.
r="$(get "$base/?ZQ9_GetInfo")"
[ "$r" = "0,Version 3.0.1.1, Date 12/16/2026" ] || fail "ZQ9_GetInfo: $r"
r="$(get "$base/?ZQ9_Open,Lib_rc.zq9")"
case "$r" in
  -*) fail "ZQ9_Open: $r" ;;
esac
r="$(get "$base/?ZQ9_AddTrace,V,C1")"
case "$r" in
  *",V(C1)") ;;
  *) fail "ZQ9_AddTrace: $r" ;;
esac
r="$(get "$base/?tran")"
[ "$r" = "OK" ] || fail "tran: $r"
i=0
until [ "$(get "$base/?ready")" = "1" ]; do
  i=$((i + 1))
  [ $i -lt 300 ] || { fail "the run did not end"; break; }
  sleep 0.1
done
values="$(get "$base/?V(C1)%200,5e-3,1e-3")"
echo "$values" | awk -F, '{
  if (NF != 6) { print "expected six values: " $0; exit 1 }
  for (i = 1; i <= 6; ++i) {
    want = 1 - exp(-(i - 1)); got = $i + 0
    if (got - want > 2e-3 * (want > 0.5 ? want : 0.5) || want - got > 2e-3 * (want > 0.5 ? want : 0.5)) {
      print "V(C1) at " (i - 1) " ms is " got ", not " want; exit 1 }
  }
}' || fail "V(C1): $values"
# The same charge through the remote run commands, read back and exported.
r="$(get "$base/?ZQ9_Start,screen=5e-3,step=1e-5")"
[ "$r" = "0" ] || fail "ZQ9_Start: $r"
i=0
until case "$(get "$base/?ZQ9_IsRunning")" in 0*) true ;; *) false ;; esac; do
  i=$((i + 1))
  [ $i -lt 300 ] || { fail "the remote run did not pause"; break; }
  sleep 0.1
done
pairs="$(get "$base/?ZQ9_GetData,0,from=0,to=5e-3,step=1e-3")"
echo "$pairs" | awk -F, '{
  if ($1 != 6 || NF != 13) { print "expected six pairs: " $0; exit 1 }
  for (i = 0; i < 6; ++i) {
    t = $(2 + 2 * i) + 0; got = $(3 + 2 * i) + 0; want = 1 - exp(-t / 1e-3); tol = 2e-3 * (want > 0.5 ? want : 0.5)
    if (t - i * 1e-3 > 1e-12 || i * 1e-3 - t > 1e-12 || got - want > tol || want - got > tol) {
      print "V(C1) at " t " is " got ", not " want; exit 1 }
  }
}' || fail "ZQ9_GetData: $pairs"
r="$(get "$base/?ZQ9_Export,rc.csv,all,from=0,to=5e-3,step=1e-3")"
[ "$r" = "6" ] || fail "ZQ9_Export: $r"
# The file's rows hold the values of the reply.
printf '%s\n' "$pairs" | awk -F, -v csv="$folder/rc.csv" 'BEGIN { RS = "\n" } {
  n = 0
  while ((getline line < csv) > 0) {
    sub(/\r$/, "", line)
    if (n == 0) { if (line != "time,V(C1)") { print "header " line; exit 1 } }
    else {
      split(line, f, ","); t = $(2 * n) + 0; y = $(2 * n + 1) + 0
      if (f[1] - t > 1e-12 || t - f[1] > 1e-12 || f[2] - y > 1e-9 || y - f[2] > 1e-9) { print "row " line; exit 1 }
    }
    n++
  }
  if (n != 7) { print n " lines"; exit 1 }
}' || fail "rc.csv: $(cat "$folder/rc.csv" 2>/dev/null)"
r="$(get "$base/?ZQ9_Open,../outside.zq9")"
case "$r" in
  "-1,File name not allowed: "*) ;;
  *) fail "a name outside the folder: $r" ;;
esac
[ $status -eq 0 ] && echo "curl checks passed on port $port"
exit $status
