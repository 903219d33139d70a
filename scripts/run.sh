#!/usr/bin/env bash
# Sets up the machine, builds the installer and runs it under Wine: on the current display, or
# on a virtual one (a screenshot is then saved to build/run-screenshot.png).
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
  sleep 8
  import -window root build/run-screenshot.png 2>/dev/null && echo "Screenshot: build/run-screenshot.png"
fi
set +e
wait $pid
status=$?
echo "setup.exe exited with code $status"
exit $status
