#!/usr/bin/env bash
# A whole installation driven by real clicks: setup.exe proposes the default folder, the install
# button installs both archives with progress, the record and the shortcuts, the finish button
# starts the application (its window "Decorelle" appears) and setup.exe ends with exit code 0.
# Screenshots of the finished window are kept under the build folder.
# Arguments: setup.exe's path, the build folder.
set -u
exe=$1
build=$2
shots=$build/screenshots
mkdir -p "$shots"
record='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\velassist'
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
trap '"$wine" taskkill /f /im vlmdecora.exe >/dev/null 2>&1' EXIT

appdata=$("$wine" winepath -u "$("$wine" cmd /c 'echo %APPDATA%' | tr -d '\r')" 2>/dev/null | tr -d '\r')
folder=${appdata%/}/velcore26.5
[ -d "$appdata" ] || fail "no application-data folder in the prefix"
"$wine" reg delete "$record" /f >/dev/null 2>&1
rm -rf "$folder"

start_installer "$exe"
sleep 1

# The install button (233, 263, 151, 36).
xdotool mousemove --window "$wid" 308 281 click 1
installed() { [ -f "$folder/vlmlaunch.exe" ] && [ -f "$folder/piugins/inlyttools.exe" ] &&
              [ ! -e "$folder/velcore.zip" ] && [ ! -e "$folder/piugins.zip" ]; }
wait_for 1200 installed || fail "installation did not finish"
sleep 2
import -window root "$shots/installed.png" || fail "no screenshot"
same_as_reference "$shots/installed.png" || fail "the window looks different from the reference"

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
expect_exit_zero "the finish button"
