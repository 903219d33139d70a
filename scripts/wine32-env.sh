# Sourced by the test scripts beside wine-env.sh: a 32-bit Wine for the end-to-end tests of the
# 32-bit setup.exe, and its end. Nothing on the machine changes: the i386 files are unpacked under
# build/wine32/ (wine32-fetch.sh) and made visible only inside a private user and mount namespace
# (wine32-session.sh); the emulator, where one is needed, is registered in that namespace's own
# binfmt_misc instance. Other Wine users, the 64-bit tests among them, never see the 32-bit loader.
# The tests enter the namespace through wine32-run.sh with the folder in SETUP_WINE32_DIR.

# wine32_env_start: never fails. When 32-bit Wine cannot be had, says why in one line and leaves
# the reason in $SETUP_WINE32_DIR/unavailable, so the 32-bit tests are reported as skipped.
# SETUP_WINE32_EMULATE=1 runs the 32-bit side under the emulator even where the kernel runs i386
# programs itself.
wine32_env_start() {
  local root out layer emulator= how=natively started
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  SETUP_WINE32_DIR=$(mktemp -d /tmp/setup-wine32.XXXXXX)
  export SETUP_WINE32_DIR
  started=$(date +%s)
  if ! unshare --user --map-root-user --mount true 2>/dev/null; then
    wine32_unavailable "this machine gives no private user and mount namespace (unshare)"
    return 0
  fi
  if ! out=$(bash "$root/scripts/wine32-fetch.sh"); then
    wine32_unavailable "$out"
    return 0
  fi
  layer=$out
  if [ -n "${SETUP_WINE32_EMULATE:-}" ] || ! "$layer/usr/lib/ld-linux.so.2" --version >/dev/null 2>&1; then
    if ! out=$(bash "$root/scripts/wine32-fetch.sh" emulate); then
      wine32_unavailable "$out"
      return 0
    fi
    emulator=$(sed -n 2p <<<"$out")
    how="under emulation ($("$emulator" --version | head -n 1))"
  fi
  # The session also ends by itself once this shell is gone, even if it is killed outright.
  unshare --user --map-root-user --mount bash "$root/scripts/wine32-session.sh" "$SETUP_WINE32_DIR" "$$" \
    "$layer" $emulator </dev/null >"$SETUP_WINE32_DIR/log" 2>&1 &
  SETUP_WINE32_PID=$!
  export SETUP_WINE32_PID
  while [ ! -f "$SETUP_WINE32_DIR/env" ] && kill -0 "$SETUP_WINE32_PID" 2>/dev/null; do sleep 0.2; done
  if [ -f "$SETUP_WINE32_DIR/unavailable" ]; then
    wine32_unavailable "$(cat "$SETUP_WINE32_DIR/unavailable")"
  elif [ -f "$SETUP_WINE32_DIR/broken" ]; then
    echo "32-bit Wine is broken, the 32-bit end-to-end tests will fail: $(cat "$SETUP_WINE32_DIR/broken")"
  elif [ -f "$SETUP_WINE32_DIR/env" ]; then
    echo "32-bit Wine for the 32-bit end-to-end tests: $how, prefix ready in $(($(date +%s) - started)) s"
  else
    echo "32-bit Wine did not come up; the 32-bit end-to-end tests will fail:"
    tail -n 5 "$SETUP_WINE32_DIR/log"
  fi
}

wine32_unavailable() {
  echo "$1" >"$SETUP_WINE32_DIR/unavailable"
  echo "32-bit end-to-end tests skipped: $1"
}

# wine32_env_stop: ends the session (its prefix and display go with it) and removes the folder.
wine32_env_stop() {
  set +e
  if [ -n "${SETUP_WINE32_PID:-}" ]; then
    kill -TERM "$SETUP_WINE32_PID" 2>/dev/null
    wait "$SETUP_WINE32_PID" 2>/dev/null
    unset SETUP_WINE32_PID
  fi
  [ -z "${SETUP_WINE32_DIR:-}" ] || rm -rf "$SETUP_WINE32_DIR"
}
