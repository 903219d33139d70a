# Shared by the end-to-end scripts: start setup.exe under Wine, find its window, wait for it to
# end. Sourced; the scripts get setup.exe's path and the build folder as $1 and $2.
wine=${SETUP_WINE64:-/usr/lib/wine/wine64}
pid=
wid=

fail() {
  echo "FAIL: $*"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}

# wait_for <tenths of a second> <command...>: true once the command succeeds.
wait_for() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The first visible X window whose title matches the regular expression.
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

# Starts setup.exe and waits for its window "Decorelle安装": sets pid and wid.
start_installer() {
  "$wine" "$1" &
  pid=$!
  for _ in $(seq 600); do
    wid=$(window_of '^Decorelle安装$')
    [ -n "$wid" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "setup.exe ended before showing its window"
    sleep 0.1
  done
  fail "no window titled Decorelle安装"
}

# Waits up to 30 s for setup.exe to end and prints its exit code; fails with `what` otherwise.
# True when the exit code is 0.
expect_exit_zero() {
  local status=
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      break
    fi
    sleep 0.1
  done
  [ -n "$status" ] || fail "setup.exe still running after $1"
  pid=
  echo "exit code: $status"
  [ "$status" -eq 0 ]
}

# When SETUP_REFERENCE_SCREENSHOTS names a folder (screenshots of an earlier build), the
# screenshot $1 must show the installer window exactly as the same-named one there, except
# inside the edit box (50, 381, 472, 24), where the caret blinks. True when not asked.
same_as_reference() {
  [ -n "${SETUP_REFERENCE_SCREENSHOTS:-}" ] || return 0
  local reference=$SETUP_REFERENCE_SCREENSHOTS/$(basename "$1") X Y WIDTH HEIGHT SCREEN WINDOW
  [ -f "$reference" ] || { echo "no $reference"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  local crop="${WIDTH}x${HEIGHT}+${X}+${Y}" mask="rectangle 50,381 521,404" cut differing
  cut=$(mktemp -d)
  convert "$1" -crop "$crop" +repage -fill black -draw "$mask" "$cut/now.png"
  convert "$reference" -crop "$crop" +repage -fill black -draw "$mask" "$cut/then.png"
  differing=$(compare -metric AE "$cut/now.png" "$cut/then.png" null: 2>&1)
  rm -rf "$cut"
  echo "pixels differing from $reference: $differing"
  [ "$differing" = 0 ]
}
