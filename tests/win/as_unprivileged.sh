#!/usr/bin/env bash
# Runs one Windows test program under wine64 as the unprivileged user `nobody`, in a Wine prefix,
# home, Wine server and virtual display of that user's own, made in a temporary folder the user
# owns and removed when the program ends, also when it fails or the run is stopped. Root writes
# through read-only files (it ignores the host's permission bits), so only here do the read-only
# cases meet Wine as a user meets it. The exit status is the program's. Where no other user can be
# taken (not root, or the switch is refused), one line says so and the test counts as skipped (77).
#   bash tests/win/as_unprivileged.sh PROGRAM.exe [ARGUMENTS...]
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
user=nobody
program=$(realpath "$1")
shift

skip() {
  echo "as unprivileged: $1: skipped"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root, so no other user can be taken"
uid=$(id -u "$user" 2>/dev/null) || skip "no user $user here"
gid=$(id -g "$user")
# No capabilities, groups or new privileges come along: the user has its own rights only.
switch=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --inh-caps=-all --no-new-privs)
as_user() { "${switch[@]}" "$@"; }
switch_error=$(as_user true 2>&1) || skip "cannot switch to $user (${switch_error:-setpriv failed})"

. "$root/scripts/wine-env.sh"
work=$(mktemp -d /tmp/setup-unprivileged.XXXXXX)
session=
# The processes of this run's prefix, by id: Wine's services run in sessions of their own.
prefix_processes() {
  local environ
  for environ in /proc/[0-9]*/environ; do
    [ "$(stat -c %u "${environ%/environ}" 2>/dev/null)" = "$uid" ] &&
      grep -qzxF "WINEPREFIX=$work/prefix" "$environ" 2>/dev/null && basename "${environ%/environ}"
  done
}
cleanup() {
  trap '' INT TERM HUP
  if [ -n "$session" ]; then
    if kill -0 "$session" 2>/dev/null; then
      # Stopped early: the prefix's server ends its programs while it is still up, then the
      # session ends, its own clean-up first.
      as_user env HOME="$work/home" WINEPREFIX="$work/prefix" "$WINESERVER" -k >/dev/null 2>&1
      kill -TERM -- "-$session" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$session" 2>/dev/null || break; sleep 0.1; done
    fi
    # What is left of the session's process group (it leads it) or of the prefix's programs
    # would hold the work folder.
    kill -KILL -- "-$session" 2>/dev/null
    wait "$session" 2>/dev/null
    local left
    left=$(prefix_processes)
    [ -z "$left" ] || kill -KILL $left 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP
chown "$uid:$gid" "$work"
chmod 700 "$work"

# A display of the user's own needs the shared socket folder; made by the user, it would be theirs.
[ -d /tmp/.X11-unix ] || install -d -m 1777 /tmp/.X11-unix

# The scripts and, when the build tree is closed to the user, the program and the helper programs
# it starts from its own folder (not the other test programs) are copied into the work folder.
as_user mkdir "$work/bin" "$work/home"
install -o "$uid" -g "$gid" -m 644 "$root/scripts/wine-env.sh" "$root/scripts/wine-run.sh" "$work/bin/"
if ! as_user test -r "$program"; then
  for file in "$(dirname "$program")"/*.exe; do
    [[ $(basename "$file") == win_* && $file != "$program" ]] ||
      install -o "$uid" -g "$gid" -m 755 "$file" "$work/bin/"
  done
  program=$work/bin/$(basename "$program")
fi

# Only what Wine and the tests need is passed on; DISPLAY is not, so the session starts its own.
environment=(PATH=/usr/local/bin:/usr/bin:/bin USER="$user" LOGNAME="$user" HOME="$work/home"
             SETUP_UNPRIVILEGED_DIR="$work")
for name in LANG LC_ALL WINEDEBUG WINEDLLOVERRIDES $(compgen -v GTEST_); do
  [ -n "${!name:-}" ] && environment+=("$name=${!name}")
done
# Started from a folder the user may enter, in a session of its own, so that a stopped run can
# end all of it through its process group.
cd "$work"
setsid "${switch[@]}" env -i "${environment[@]}" bash -c '
    . "$SETUP_UNPRIVILEGED_DIR/bin/wine-env.sh"
    trap "exit 143" TERM INT HUP
    wine_env_start "$SETUP_UNPRIVILEGED_DIR/prefix"
    cd "$(dirname "$1")" 2>/dev/null || cd "$SETUP_UNPRIVILEGED_DIR"
    bash "$SETUP_UNPRIVILEGED_DIR/bin/wine-run.sh" "$@"
  ' as-unprivileged "$program" "$@" &
session=$!
wait "$session"
exit $?
