#!/usr/bin/env bash
# Sets up the machine, builds the installer and runs the 32-bit product, build/win32/setup.exe,
# under the private 32-bit Wine of the test command (wine32-env.sh): on the current display, or on
# a virtual one (where it is shown, photographed to build/run-screenshot.png and closed). Only
# when 32-bit Wine cannot be had does the 64-bit build of the same sources run under wine64
# instead, after one line saying why.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
}
build win32
virtual=0
[ -n "${DISPLAY:-}" ] || virtual=1

. scripts/wine-env.sh
. scripts/wine32-env.sh
trap wine32_env_stop EXIT
# The prefixes stay between runs, so what an installation left can be looked at afterwards.
status=0
wine32_session_start "$root/build/wineprefix-run32" "${DISPLAY:-}" || status=$?
case $status in
  0)
    . "$SETUP_WINE32_DIR/env"
    echo "Running build/win32/setup.exe in the private 32-bit Wine, $SETUP_WINE32_HOW."
    nsenter --target "$SETUP_WINE32_PID" --user --mount --wd="$root" "$SETUP_WINE64" build/win32/setup.exe &
    ;;
  1)
    echo "Running the 64-bit build (build/win64/setup.exe) under wine64: no 32-bit Wine here, $(cat "$SETUP_WINE32_DIR/unavailable")"
    wine32_env_stop
    build win64
    wine_env_start "$root/build/wineprefix-run"
    "$SETUP_WINE64" build/win64/setup.exe &
    ;;
  *)
    echo "32-bit Wine is broken: $(cat "$SETUP_WINE32_DIR/broken")"
    exit 1
    ;;
esac
pid=$!
if ((virtual)); then
  # Nobody can see a virtual display: show that the installer runs, keep a picture of it, then
  # close it with its own close button.
  wid=
  for _ in $(seq 300); do
    wid=$(xdotool search --onlyvisible --name '^Decorelle安装$' 2>/dev/null | head -n 1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  sleep 2
  import -window root build/run-screenshot.png 2>/dev/null && echo "Screenshot: build/run-screenshot.png"
  [ -n "$wid" ] && xdotool mousemove --window "$wid" 590 17 click 1
fi
set +e
wait $pid
status=$?
echo "setup.exe exited with code $status"
exit $status
