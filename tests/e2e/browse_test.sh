#!/usr/bin/env bash
# The install folder through real X input: the edit box first shows the default folder under
# the application data; a typed folder survives a browse that is cancelled with Escape; a folder
# typed into the system's folder dialog comes back with the product's folder name appended.
# The edit box is read by selecting all, copying, and reading the X clipboard (Wine passes its
# clipboard on). Arguments: setup.exe's path, the build folder.
set -u
exe=$1
build=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
prefix=${WINEPREFIX:-$HOME/.wine}
shots=$build/screenshots
mkdir -p "$shots"

target=browse_e2e_$$
target_unix=$prefix/drive_c/$target

finish() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$target_unix"
}
trap finish EXIT

dialog_title='^请选择Decorelle安装目录$'

dialog_window() { xdotool search --onlyvisible --name "$dialog_title" 2>/dev/null | head -n 1; }

wait_for_dialog() {
  local found=
  for _ in $(seq 300); do
    found=$(dialog_window)
    [ -n "$found" ] && break
    sleep 0.1
  done
  [ -n "$found" ] || fail "the folder dialog did not open"
  # The dialog puts the keyboard focus into its name field once it is up.
  sleep 1
}

wait_for_dialog_gone() {
  for _ in $(seq 300); do
    [ -z "$(dialog_window)" ] && return
    sleep 0.1
  done
  fail "the folder dialog is still open"
}

click_at() { xdotool mousemove "$1" "$2" click 1; }

# Window-relative points: the browse button (549, 384, 16, 16) and the edit box (50, 381, 472, 24).
click_browse() { click_at $((X + 557)) $((Y + 392)); }
click_edit() { click_at $((X + 286)) $((Y + 393)); }

# Waits until the edit box's text, copied to the clipboard, matches the regular expression $1.
expect_edit() {
  local text=
  for _ in $(seq 20); do
    click_edit
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    text=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
    [[ "$text" =~ $1 ]] && { echo "edit box: $text"; return; }
  done
  fail "edit box shows '$text', expected /$1/"
}

mkdir -p "$target_unix" || fail "cannot make $target_unix"

start_installer "$exe"
eval "$(xdotool getwindowgeometry --shell "$wid")"
sleep 1

# No earlier installation in this prefix: the default folder, with the doubled backslash.
expect_edit '^C:\\users\\[^\\]+\\AppData\\Roaming\\\\velcore26\.5\\$'

# A typed folder, then browse and cancel: the typed text stays.
click_edit
xdotool key ctrl+a
xdotool type --delay 20 'E:\typed'
click_browse
wait_for_dialog
xdotool key Escape
wait_for_dialog_gone
expect_edit '^E:\\typed$'

# Browse and type a folder into the dialog's name field.
click_browse
wait_for_dialog
import -window root "$shots/browse.png" || echo "no screenshot"
xdotool type --delay 20 "C:\\$target"
xdotool key Return
wait_for_dialog_gone
expect_edit "^C:\\\\$target\\\\velcore26\\.5\\\\\$"

# The skin's close button ends the program with exit code 0.
click_at $((X + 590)) $((Y + 17))
expect_exit_zero "the close button was clicked"
