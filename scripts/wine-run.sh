#!/usr/bin/env bash
# Runs one test (a Windows .exe under wine64, or any other command) with its output going to a
# file first: Wine's helper processes (the desktop, services) inherit the output handles, and
# CTest would otherwise wait for them to end before it counts the test finished.
out=$(mktemp /tmp/setup-test-out.XXXXXX)
if [[ $1 == *.exe ]]; then
  "${SETUP_WINE64:-/usr/lib/wine/wine64}" "$@" >"$out" 2>&1 </dev/null
else
  "$@" >"$out" 2>&1 </dev/null
fi
status=$?
cat "$out"
rm -f "$out"
exit $status
