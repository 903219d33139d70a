#!/usr/bin/env bash
# A whole installation driven by real clicks: setup.exe proposes the default folder, the install
# button installs both archives with progress, the record and the shortcuts, the finish button
# starts the application (its window "Decorelle" appears) and setup.exe ends with exit code 0.
# Screenshots of the finished window are kept under the build folder.
# Arguments: setup.exe's path, the build folder.
set -u
exe=$1
build=$2
wine=${SETUP_WINE64:-/usr/lib/wine/wine64}
shots=$build/screenshots
mkdir -p "$shots"
record='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\velassist'

fail() {
  echo "FAIL: $*"
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  "$wine" taskkill /f /im vlmdecora.exe >/dev/null 2>&1
  exit 1
}
wait_for() {  # wait_for <tenths of a second> <command...>
  local n=$1
  shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

appdata=$("$wine" winepath -u "$("$wine" cmd /c 'echo %APPDATA%' | tr -d '\r')" 2>/dev/null | tr -d '\r')
folder=${appdata%/}/velcore26.5
[ -d "$appdata" ] || fail "no application-data folder in the prefix"
"$wine" reg delete "$record" /f >/dev/null 2>&1
rm -rf "$folder"

"$wine" "$exe" &
pid=$!
wait_for 600 has_window '^Decorelle安装$' || fail "no installer window"
wid=$(window_of '^Decorelle安装$')
sleep 1

# The install button (233, 263, 151, 36).
xdotool mousemove --window "$wid" 308 281 click 1
installed() { [ -f "$folder/vlmlaunch.exe" ] && [ -f "$folder/piugins/inlyttools.exe" ] &&
              [ ! -e "$folder/velcore.zip" ] && [ ! -e "$folder/piugins.zip" ]; }
wait_for 1200 installed || fail "installation did not finish"
sleep 2
import -window root "$shots/installed.png" || fail "no screenshot"

members=$(find "$folder" -maxdepth 1 -type f | wc -l)
companion=$(find "$folder/piugins" -maxdepth 1 -type f | wc -l)
echo "installed: $members files in the folder, $companion in piugins"
[ "$members" -eq 32 ] && [ "$companion" -eq 21 ] || fail "wrong number of installed files"
query=$("$wine" reg query "$record" 2>/dev/null | tr -d '\r')
echo "$query"
grep -q 'DisplayName.*REG_SZ.*Decorelle' <<<"$query" || fail "no uninstall record"
grep -q 'lujing.*REG_SZ.*velcore26.5' <<<"$query" || fail "no lujing in the record"

# The finish button now stands at the install button's left (233, 289, 151, 36).
xdotool mousemove --window "$wid" 308 307 click 1
wait_for 300 has_window '^Decorelle$' || fail "the application did not start"
status=
for _ in $(seq 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.1
done
"$wine" taskkill /f /im vlmdecora.exe >/dev/null 2>&1
[ -n "$status" ] || fail "setup.exe still running after the finish button"
echo "exit code: $status"
[ "$status" -eq 0 ]
