#!/bin/sh
# Under a virtual X server: once its splash has gone, the program of a
# returning user (a preferences file exists, so no first-run wizard) shows
# exactly one mapped top-level window, titled "ZQ9", and exits with status
# 0 when that window is asked to close. Usage: window_test.sh ZQ9_PROGRAM [ARGUMENTS...]; with
# ZQ9_SCREENSHOT set, a picture of the screen is saved there.
set -u
prog="$1"
shift
here="$(cd "$(dirname "$0")" && pwd)"
if [ -z "${DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed"; exit 1; }
  exec xvfb-run -a -s "-screen 0 1280x800x24" sh "$0" "$prog" "$@"
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/zq9"
printf '<ZQ9_preferences>\n<Version Ver="3" Rev="0" Core="1" GUI="1" />\n</ZQ9_preferences>\n' >"$home/.config/zq9/zq9.zqp"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=xcb "$prog" "$@" &
pid=$!
# Mapped children of the root with a name: Qt's own helper windows are
# never mapped.
mapped() {
  xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "\(.*\)": .*/\1 \2/p' |
    while read -r id name; do
      xwininfo -id "$id" | grep -q "Map State: IsViewable" && echo "$id $name"
    done
}
# Settled: the main window is up, the splash (titled "About", fading out
# after two seconds) gone, and nothing changed for half a second: the
# splash maps after the main window.
settled() {
  w="$(mapped)"
  echo "$w" | grep -q ' ZQ9$' && ! echo "$w" | grep -q ' About$' && sleep 0.5 && [ "$(mapped)" = "$w" ]
}
i=0
while ! settled && [ $i -lt 400 ]; do sleep 0.1; i=$((i + 1)); done
windows="$(mapped)"
echo "mapped: $windows"
count="$(echo "$windows" | grep -c .)"
id="$(echo "$windows" | head -1 | cut -d' ' -f1)"
if [ -z "$id" ]; then
  echo "no window appeared within 40 s"
  kill $pid 2>/dev/null
  exit 1
fi
title="$(xprop -id "$id" WM_NAME | sed -n 's/^WM_NAME(STRING) = "\(.*\)"$/\1/p; s/^WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p')"
status=0
[ "$count" -eq 1 ] || { echo "expected one mapped window, found $count"; status=1; }
[ "$title" = "ZQ9" ] || { echo "title is \"$title\", expected \"ZQ9\""; status=1; }
[ -n "${ZQ9_SCREENSHOT:-}" ] && import -window root "$ZQ9_SCREENSHOT"
python3 "$here/xclose.py" "$id"
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 200 ]; do sleep 0.1; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
  echo "still running 20 s after the close request"
  kill $pid
  exit 1
fi
wait $pid
rc=$?
[ $rc -eq 0 ] || { echo "exit status $rc"; status=1; }
exit $status
