# Sourced by the run and test scripts: a throw-away Wine prefix, a virtual display when there
# is none, and the clean-up of both (by process id) when the calling script ends.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

wine_env_stop() {
  set +e
  if [ -n "${SETUP_WINESERVER_PID:-}" ]; then
    WINEPREFIX=$WINEPREFIX "$WINESERVER" -k >/dev/null 2>&1
    kill "$SETUP_WINESERVER_PID" >/dev/null 2>&1
    wait "$SETUP_WINESERVER_PID" 2>/dev/null
  fi
  if [ -n "${SETUP_XVFB_PID:-}" ]; then
    kill "$SETUP_XVFB_PID" >/dev/null 2>&1
    wait "$SETUP_XVFB_PID" 2>/dev/null
  fi
  if [ -n "${SETUP_TEMP_PREFIX:-}" ] && [ -d "$SETUP_TEMP_PREFIX" ]; then rm -rf "$SETUP_TEMP_PREFIX"; fi
}

# wine_env_start [PREFIX]: without PREFIX a temporary one, removed at the end.
wine_env_start() {
  if [ -n "${1:-}" ]; then
    export WINEPREFIX=$1
    mkdir -p "$WINEPREFIX"
  else
    SETUP_TEMP_PREFIX=$(mktemp -d /tmp/setup-wine.XXXXXX)
    export WINEPREFIX=$SETUP_TEMP_PREFIX/prefix
    # The prefix's desktop and documents folders lead into a throw-away home, never the real one.
    export HOME=$SETUP_TEMP_PREFIX/home
    unset XDG_CONFIG_HOME XDG_DATA_HOME
    mkdir -p "$WINEPREFIX" "$HOME/Desktop" "$HOME/Documents"
  fi
  export WINEARCH=win64 WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko install prompts in a fresh prefix.
  # A crashing test program ends at once instead of waiting in the debugger.
  # No menu entries for the host either.
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml=;winedbg.exe=d;winemenubuilder.exe=d"}
  trap wine_env_stop EXIT

  if [ -z "${DISPLAY:-}" ]; then
    # Xvfb takes the first free display number itself and writes it once it accepts clients, so
    # runs that start at the same moment (the 32-bit and 64-bit tests do) never share a display.
    local number
    number=$(mktemp /tmp/setup-display.XXXXXX)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    SETUP_XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
    export DISPLAY=":$(tr -d '\n' <"$number")"
    rm -f "$number"
  fi

  "$WINESERVER" -f -p >/dev/null 2>&1 &
  SETUP_WINESERVER_PID=$!
  # No Wine program may start before this server listens. One that finds no server starts one of
  # its own, which does not stay; and on a new prefix Debian's Wine (which names the server's
  # folder in a file of the prefix) can then bring both up side by side, in two folders: the
  # prefix is made in one server's registry while later programs use the other, whose registry
  # is empty, so that COM classes and shell folders are missing. The server listens in the folder
  # it works in.
  local waited=0
  until [[ $(readlink "/proc/$SETUP_WINESERVER_PID/cwd" 2>/dev/null) == */server-* ]] &&
    [ -S "/proc/$SETUP_WINESERVER_PID/cwd/socket" ]; do
    kill -0 "$SETUP_WINESERVER_PID" 2>/dev/null && ((waited++ < 600)) || break
    sleep 0.05
  done
  "$WINE64" wineboot -i >/dev/null 2>&1
  kill -0 "$SETUP_WINESERVER_PID" 2>/dev/null || echo "wine-env: the prefix's own Wine server did not stay up" >&2
  export SETUP_WINE64=$WINE64
}
