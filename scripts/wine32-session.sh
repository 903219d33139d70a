#!/usr/bin/env bash
# Runs inside the private user and mount namespace made by wine32-env.sh and holds it for the
# 32-bit setup.exe (the end-to-end tests, the run command), which enters it with nsenter:
#   [SETUP_WINE32_PREFIX=<prefix>] [SETUP_WINE32_DISPLAY=<display>] \
#   bash wine32-session.sh <folder> <owner pid> <layer> [emulator]
# The layer (wine32-fetch.sh) is laid over /usr/lib, so the 32-bit loader that wine64 starts for
# 32-bit programs, /usr/lib/wine/wine, and its i386 libraries exist only in here. With an
# emulator, this namespace's own binfmt_misc instance hands i386 programs to it. Then a Wine
# prefix (a throw-away one unless one is named; a new one is created now, so it gets its 32-bit
# half) is brought up on the named display or else on a virtual display of its own, their
# settings written to <folder>/env, and the session lasts until it is stopped or its owner (the
# calling script's shell) is gone, however that ended; a throw-away prefix and the virtual display
# go with it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$1 owner=$2 layer=$3 emulator=${4:-}
unavailable() { echo "$*" >"$dir/unavailable"; exit 1; }

if [ -n "$emulator" ]; then
  mkdir -p "$dir/binfmt"
  mount -t binfmt_misc binfmt_misc "$dir/binfmt" || unavailable "this kernel has no binfmt_misc for a private namespace"
  # The ELF header of an i386 program, as in qemu-user's own binfmt entry. "F" opens the emulator
  # now; the instance lives as long as this mount, so it stays mounted.
  magic='\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\xfc\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":setup-i386:M::$magic:$mask:$emulator:FP" >"$dir/binfmt/register" ||
    unavailable "cannot register the i386 emulator in a private binfmt_misc instance"
fi
mount -t overlay overlay -o "lowerdir=$layer/usr/lib:/usr/lib" /usr/lib ||
  unavailable "cannot lay the 32-bit Wine over /usr/lib in a private mount namespace"

. "$root/scripts/wine-env.sh"
export DISPLAY=${SETUP_WINE32_DISPLAY:-}
[ -n "$DISPLAY" ] || unset DISPLAY
# A named display may need its X authority file, which a throw-away prefix's own home would hide.
if [ -n "${DISPLAY:-}" ] && [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then
  export XAUTHORITY=$HOME/.Xauthority
fi
wine_env_start "${SETUP_WINE32_PREFIX:-}"
# Ended by a signal, the session still stops its Wine and display (wine-env.sh's exit trap).
trap 'exit 0' TERM INT HUP
[ -n "$(ls "$WINEPREFIX/drive_c/windows/syswow64" 2>/dev/null)" ] ||
  echo "the Wine prefix has no 32-bit half (syswow64 is empty)" >"$dir/broken"
for name in WINEPREFIX HOME DISPLAY XAUTHORITY SETUP_WINE64 WINEARCH WINEDEBUG WINEDLLOVERRIDES; do
  [ -z "${!name+set}" ] || printf 'export %s=%q\n' "$name" "${!name}"
done >"$dir/env.part"
mv "$dir/env.part" "$dir/env"
while kill -0 "$owner" 2>/dev/null; do
  sleep 1 &
  wait $!
done
# The owner went without stopping the session, so nobody else removes its folder.
umount "$dir/binfmt" 2>/dev/null || true
rm -rf "$dir"
