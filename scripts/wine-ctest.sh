#!/usr/bin/env bash
# Runs CTest in one build folder inside a throw-away Wine prefix (and a virtual display when
# there is none): bash scripts/wine-ctest.sh build/win64 [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1
shift
. "$root/scripts/wine-env.sh"
wine_env_start
set +e
ctest --test-dir "$dir" --output-on-failure "$@"
status=$?
wine_env_stop
trap - EXIT
exit $status
