#!/usr/bin/env bash
# setup.exe shows its window "Decorelle安装", 615 x 475, centred on the screen; a screenshot is
# kept under the build folder; the skin's close button ends the program with exit code 0.
# Arguments: setup.exe's path, the build folder.
set -u
exe=$1
build=$2
wine=${SETUP_WINE64:-/usr/lib/wine/wine64}
shots=$build/screenshots
mkdir -p "$shots"

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  exit 1
}

"$wine" "$exe" &
pid=$!

wid=
for _ in $(seq 600); do
  wid=$(xdotool search --onlyvisible --name '^Decorelle安装$' 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "setup.exe ended before showing its window"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window titled Decorelle安装"

read -r screen_w screen_h < <(xwininfo -root | awk '/^  Width:/{w=$2} /^  Height:/{h=$2} END{print w, h}')
info=$(xwininfo -id "$wid")
x=$(awk '/Absolute upper-left X:/{print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/{print $4}' <<<"$info")
w=$(awk '/^  Width:/{print $2}' <<<"$info")
h=$(awk '/^  Height:/{print $2}' <<<"$info")
echo "screen ${screen_w}x${screen_h}, window ${w}x${h} at ${x},${y}"
[ "$w" -eq 615 ] && [ "$h" -eq 475 ] || fail "window is ${w}x${h}, not 615x475"
[ "$x" -eq $(((screen_w - 615) / 2)) ] && [ "$y" -eq $(((screen_h - 475) / 2)) ] || fail "window not centred"

# Let the first paint land before the picture is taken.
sleep 1
import -window root "$shots/window.png" || fail "no screenshot"

# The close button sits in the top-right corner of the skin (565, 0, 50, 35).
xdotool mousemove --window "$wid" 590 17 click 1

status=
for _ in $(seq 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "setup.exe still running after the close button was clicked"
echo "exit code: $status"
[ "$status" -eq 0 ]
