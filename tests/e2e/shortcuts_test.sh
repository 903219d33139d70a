#!/usr/bin/env bash
# The installer's shortcuts, made by a small driver (shortcut_driver.exe, beside setup.exe in the
# build folder) under Wine and read back from outside with lnkinfo (liblnk) and the header bytes.
# The driver runs in a Wine prefix of its own whose home folder is temporary, so the desktop and
# Start menu it writes to are throw-away folders; the host's menu integration is switched off.
set -u
build=$2
driver=$build/shortcut_driver.exe
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

tmp=$(mktemp -d /tmp/record-shortcuts.XXXXXX)
export HOME=$tmp
export WINEDLLOVERRIDES="mscoree=;mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
mkdir -p "$tmp/Desktop"
# A prefix and a virtual display of its own, so the shared prefix's desktop is left alone.
unset DISPLAY WINEPREFIX SETUP_XVFB_PID SETUP_WINESERVER_PID SETUP_TEMP_PREFIX
. "$root/scripts/wine-env.sh"
wine_env_start
wine=$SETUP_WINE64
trap 'wine_env_stop; rm -rf "$tmp"' EXIT

failures=0
check() {  # check <what> <actual> <expected>
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got [$2], want [$3]"; failures=$((failures + 1)); fi
}
check_one_of() {  # check_one_of <what> <actual> <expected> <also accepted>
  if [ "$2" == "$3" ] || [ "$2" == "$4" ]; then echo "ok: $1 ($2)"; else
    echo "FAIL: $1: got [$2], want [$3]"; failures=$((failures + 1)); fi
}
field() {  # field <lnk file> <lnkinfo label>
  lnkinfo "$1" 2>/dev/null | sed -n "s/^[[:space:]]*$2[[:space:]]*: //p" | head -n1
}
has() {  # has <lnk file> <lnkinfo flag text>: yes or no
  if lnkinfo "$1" 2>/dev/null | grep -q "$2"; then echo yes; else echo no; fi
}
show_command() {  # the header's ShowCommand (offset 60, little-endian)
  od -An -t u4 -j 60 -N 4 "$1" | tr -d ' '
}
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
value() { printf '%s\n' "$1" | sed -n "s/^$2=//p"; }

# drive <driver arguments...>: the driver's output without carriage returns. A driver that ends
# with another status than 0 is named with that status and Wine's error messages, so an empty
# result shows why it is empty.
drive() {
  local output status errors=$tmp/driver-errors
  output=$(WINEDEBUG=err+all "$wine" "$driver" "$@" 2>"$errors")
  status=$?
  printf '%s\n' "$output" | tr -d '\r'
  [ "$status" -eq 0 ] || { echo "driver $* ended with status $status" >&2; cat "$errors" >&2; return "$status"; }
}

folder='C:\DecTest\velcore26.5\'
out=$(drive all "$folder") || { echo "FAIL: driver failed"; exit 1; }
echo "$out"
startmenu=$(value "$out" startmenu)
desktop=$(value "$out" desktop)
case "$startmenu" in *'\Programs\') echo "FAIL: Start menu is its Programs folder"; failures=$((failures + 1)) ;; esac
[ -n "$startmenu" ] && [ -n "$desktop" ] || { echo "FAIL: no folders"; exit 1; }

# The slogans are build settings: take them from the build's cache.
slogan() { sed -n "s/^$1:STRING=//p" "$build/CMakeCache.txt"; }
app="Decorelle，$(slogan SETUP_APP_SLOGAN)"
tool="Lytterra，$(slogan SETUP_TOOL_SLOGAN)"
# Start menu: <S>\Velmora\ (S ends in "\", so the joined path has a doubled backslash).
while IFS='|' read -r name target description; do
  windows="${startmenu}\\Velmora\\$name"
  file=$(unix_path "$windows")
  if [ ! -f "$file" ]; then echo "FAIL: missing $windows"; failures=$((failures + 1)); continue; fi
  single=$(printf '%s' "$target" | sed 's/\\\\/\\/g')
  check_one_of "$name target" "$(field "$file" 'Local path')" "$target" "$single"
  check "$name description" "$(field "$file" Description)" "$description"
  check "$name show command" "$(show_command "$file")" 5
  check "$name no working folder" "$(has "$file" 'working directory string')" no
  check "$name no icon" "$(has "$file" 'icon location string')" no
  check "$name no arguments" "$(has "$file" 'arguments string')" no
  check "$name no hot key" "$(field "$file" 'Hot Key value')" 0
done <<EOF_ROWS
Decorelle.lnk|${folder}\\vlmlaunch.exe|$app
Lytterra.lnk|${folder}\\piugins\\inlyttools.exe|$tool
卸载程序.lnk|${folder}\\Uninstall.exe|Decorelle卸载程序
EOF_ROWS
programs=$(unix_path "${startmenu}Programs\\Velmora")
[ ! -e "$programs" ] || { echo "FAIL: links in Programs"; failures=$((failures + 1)); }

# Desktop: <desktop>Decorelle.lnk, working folder and icon keep the doubled backslash.
while IFS='|' read -r name target working description; do
  windows="${desktop}$name"
  file=$(unix_path "$windows")
  if [ ! -f "$file" ]; then echo "FAIL: missing $windows"; failures=$((failures + 1)); continue; fi
  single=$(printf '%s' "$target" | sed 's/\\\\/\\/g')
  check_one_of "desktop $name target" "$(field "$file" 'Local path')" "$target" "$single"
  check "desktop $name working folder" "$(field "$file" 'Working directory')" "$working"
  check "desktop $name icon" "$(field "$file" 'Icon location')" "$target"
  check "desktop $name icon index" "$(field "$file" 'Icon index')" 0
  check "desktop $name description" "$(field "$file" Description)" "$description"
  check "desktop $name arguments" "$(field "$file" 'Command line arguments')" ""
  check "desktop $name show command" "$(show_command "$file")" 0
  check "desktop $name hot key" "$(field "$file" 'Hot Key value')" 0
done <<EOF_ROWS
Decorelle.lnk|${folder}\\vlmlaunch.exe|${folder}\\|$app
Lytterra.lnk|${folder}\\piugins\\inlyttools.exe|${folder}\\piugins\\|$tool
EOF_ROWS

# createShortcut: name with a folder part, ".LNK" in the name, no extension, failing targets.
one() { drive one "$1" "$2"; }
out=$(one 'C:\Apps\Tool.exe' 'C:\Apps\Tool.exe')
check "folder part: result" "$(value "$out" result)" 1
check "folder part: link" "$(value "$out" link)" "${desktop}Tool.lnk"
out=$(one 'Notes.LNK' 'C:\Tools\runner')
file=$(unix_path "$(value "$out" link)")
check "Notes.LNK: link" "$(value "$out" link)" "${desktop}Notes.LNK"
check "no extension: icon" "$(field "$file" 'Icon location')" 'SHELL32.dll'
check "no extension: icon index" "$(field "$file" 'Icon index')" 4
check "no extension: working folder" "$(field "$file" 'Working directory')" 'C:\Tools\'
for target in 'runner.exe' ''; do
  out=$(one 'Failing' "$target")
  check "target [$target]: result" "$(value "$out" result)" 0
  [ ! -e "$(unix_path "${desktop}Failing.lnk")" ] || { echo "FAIL: link for [$target]"; failures=$((failures + 1)); }
done
gone=$(unix_path "${desktop}Gone.lnk")
printf 'old' > "$gone"
out=$(one 'Gone' 'no-folder-part')
check "existing link removed on failure" "$( [ -e "$gone" ] && echo present || echo gone)" gone

echo "failures: $failures"
[ "$failures" -eq 0 ]
