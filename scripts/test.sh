#!/usr/bin/env bash
# Sets up the machine, builds the three presets and runs every test; ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)
for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

. scripts/wine-env.sh
. scripts/wine32-env.sh
wine_env_start
trap 'wine32_env_stop; wine_env_stop' EXIT
wine32_env_start

# One CTest run over all three builds, so one summary closes the output.
printf 'subdirs("native" "win32" "win64")\n' > build/CTestTestfile.cmake
set +e
ctest --test-dir build -j "$jobs" --output-on-failure
status=$?
wine32_env_stop
wine_env_stop
trap - EXIT
exit $status
