#!/usr/bin/env bash
# setup.exe shows its window "Decorelle安装", 615 x 475, centred on the screen; a screenshot is
# kept under the build folder; the skin's close button ends the program with exit code 0.
# Arguments: setup.exe's path, the build folder.
set -u
exe=$1
build=$2
shots=$build/screenshots
mkdir -p "$shots"
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

start_installer "$exe"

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
same_as_reference "$shots/window.png" || fail "the window looks different from the reference"

# The close button sits in the top-right corner of the skin (565, 0, 50, 35).
xdotool mousemove --window "$wid" 590 17 click 1

expect_exit_zero "the close button was clicked"
