#!/usr/bin/env bash
# Sets up the machine, builds the installer and runs it under Wine: on the current display, or
# on a virtual one (where it is shown, photographed to build/run-screenshot.png and closed).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$(nproc)"
done
virtual=0
[ -n "${DISPLAY:-}" ] || virtual=1

. scripts/wine-env.sh
wine_env_start "$root/build/wineprefix-run"
echo "Running the installer (64-bit build of the same sources; wine64 runs no 32-bit program here)."
"$SETUP_WINE64" build/win64/setup.exe &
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
