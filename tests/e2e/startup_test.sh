#!/usr/bin/env bash
# setup.exe starts and ends with exit code 0 under Wine.
set -u
exe=$1
"${SETUP_WINE64:-/usr/lib/wine/wine64}" "$exe"
status=$?
echo "exit code: $status"
[ "$status" -eq 0 ]
