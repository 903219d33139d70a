#!/usr/bin/env bash
# Runs CTest in one build folder inside a throw-away Wine prefix (and a virtual display when
# there is none): bash scripts/wine-ctest.sh build/win64 [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
shift
. "$root/scripts/wine-env.sh"
. "$root/scripts/wine32-env.sh"
wine_env_start
# The 32-bit end-to-end tests (label wine32) need the 32-bit Wine session.
if [[ $(ctest --test-dir "$dir" -N -L wine32 "$@") =~ Total\ Tests:\ [1-9] ]]; then
  trap 'wine32_env_stop; wine_env_stop' EXIT
  wine32_env_start
fi
set +e
ctest --test-dir "$dir" --output-on-failure "$@"
status=$?
wine32_env_stop
wine_env_stop
trap - EXIT
exit $status
