# Sourced by the run and test scripts beside wine-env.sh: a 32-bit Wine for the 32-bit setup.exe,
# and its end. Nothing on the machine changes: the i386 files are unpacked under build/wine32/
# (wine32-fetch.sh) and made visible only inside a private user and mount namespace
# (wine32-session.sh); the emulator, where one is needed, is registered in that namespace's own
# binfmt_misc instance. Other Wine users, the 64-bit tests among them, never see the 32-bit loader.
# The tests enter the namespace through wine32-run.sh with the folder in SETUP_WINE32_DIR, the
# run command with nsenter.

# wine32_session_start [PREFIX [DISPLAY]]: brings the session up, silently. Without PREFIX its
# Wine prefix is a throw-away one; without DISPLAY it gets a virtual display of its own. Returns 0
# when it is ready: its settings are in $SETUP_WINE32_DIR/env, how the 32-bit side runs in
# SETUP_WINE32_HOW. Returns 1 when 32-bit Wine cannot be had, the reason (one line) in
# $SETUP_WINE32_DIR/unavailable; 2 when it should be there but is broken or did not come up, the
# reason in $SETUP_WINE32_DIR/broken. SETUP_WINE32_EMULATE=1 runs the 32-bit side under the
# emulator even where the kernel runs i386 programs itself.
wine32_session_start() {
  local root out layer emulator=
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  SETUP_WINE32_DIR=$(mktemp -d /tmp/setup-wine32.XXXXXX)
  export SETUP_WINE32_DIR
  SETUP_WINE32_HOW=natively
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    echo "this machine gives no private user and mount namespace (unshare)" >"$SETUP_WINE32_DIR/unavailable"
    return 1
  fi
  if ! out=$(bash "$root/scripts/wine32-fetch.sh"); then
    echo "$out" >"$SETUP_WINE32_DIR/unavailable"
    return 1
  fi
  layer=$out
  if [ -n "${SETUP_WINE32_EMULATE:-}" ] || ! "$layer/usr/lib/ld-linux.so.2" --version >/dev/null 2>&1; then
    if ! out=$(bash "$root/scripts/wine32-fetch.sh" emulate); then
      echo "$out" >"$SETUP_WINE32_DIR/unavailable"
      return 1
    fi
    emulator=$(sed -n 2p <<<"$out")
    SETUP_WINE32_HOW="under emulation ($("$emulator" --version | head -n 1))"
  fi
  # The session also ends by itself once this shell is gone, even if it is killed outright.
  SETUP_WINE32_PREFIX=${1:-} SETUP_WINE32_DISPLAY=${2:-} \
    unshare --user --map-root-user --mount bash "$root/scripts/wine32-session.sh" "$SETUP_WINE32_DIR" "$$" \
    "$layer" $emulator </dev/null >"$SETUP_WINE32_DIR/log" 2>&1 &
  SETUP_WINE32_PID=$!
  export SETUP_WINE32_PID
  while [ ! -f "$SETUP_WINE32_DIR/env" ] && kill -0 "$SETUP_WINE32_PID" 2>/dev/null; do sleep 0.2; done
  if [ -f "$SETUP_WINE32_DIR/unavailable" ]; then
    return 1
  elif [ -f "$SETUP_WINE32_DIR/broken" ]; then
    return 2
  elif [ ! -f "$SETUP_WINE32_DIR/env" ]; then
    { echo "it did not come up:"; tail -n 5 "$SETUP_WINE32_DIR/log"; } >"$SETUP_WINE32_DIR/broken"
    return 2
  fi
}

# wine32_env_start: the session for the 32-bit end-to-end tests; never fails. Says in one line how
# it came up; when 32-bit Wine cannot be had the 32-bit tests are then reported as skipped.
wine32_env_start() {
  local started status=0
  started=$(date +%s)
  wine32_session_start || status=$?
  case $status in
    0) echo "32-bit Wine for the 32-bit end-to-end tests: $SETUP_WINE32_HOW, prefix ready in $(($(date +%s) - started)) s" ;;
    1) echo "32-bit end-to-end tests skipped: $(cat "$SETUP_WINE32_DIR/unavailable")" ;;
    *) echo "32-bit Wine is broken, the 32-bit end-to-end tests will fail: $(cat "$SETUP_WINE32_DIR/broken")" ;;
  esac
}

# wine32_env_stop: ends the session (its display, and its prefix when it is a throw-away one, go
# with it) and removes the folder.
wine32_env_stop() {
  set +e
  if [ -n "${SETUP_WINE32_PID:-}" ]; then
    kill -TERM "$SETUP_WINE32_PID" 2>/dev/null
    wait "$SETUP_WINE32_PID" 2>/dev/null
    unset SETUP_WINE32_PID
  fi
  [ -z "${SETUP_WINE32_DIR:-}" ] || rm -rf "$SETUP_WINE32_DIR"
}
