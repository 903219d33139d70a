#!/usr/bin/env bash
# Runs one 32-bit end-to-end test inside the 32-bit Wine session of the test run (wine32-env.sh),
# with that session's prefix and display, through wine-run.sh. Exits 77, which CTest counts as
# skipped, when 32-bit Wine could not be had; a session that should be there but is broken fails.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${SETUP_WINE32_DIR:-}
if [ -z "$dir" ]; then
  echo "skipped: no 32-bit Wine session (run through scripts/test.sh or scripts/wine-ctest.sh)"
  exit 77
fi
if [ -f "$dir/unavailable" ]; then
  echo "skipped: $(cat "$dir/unavailable")"
  exit 77
fi
if [ ! -f "$dir/env" ] || ! kill -0 "${SETUP_WINE32_PID:-}" 2>/dev/null; then
  echo "FAIL: the 32-bit Wine session is not running"
  tail -n 20 "$dir/log" 2>/dev/null
  exit 1
fi
if [ -f "$dir/broken" ]; then
  echo "FAIL: $(cat "$dir/broken")"
  exit 1
fi
. "$dir/env"
exec nsenter --target "$SETUP_WINE32_PID" --user --mount bash "$root/scripts/wine-run.sh" "$@"
