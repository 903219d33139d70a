#!/usr/bin/env bash
# Runs one Windows test program with a small drive of its own: a tmpfs of SIZE_MIB MiB mounted
# on the host and mapped as a free drive letter of the Wine prefix, named to the program in
# SETUP_SMALL_DRIVE (for example "R:"). The mapping and the mount go when the program ends, also
# when it fails or the run is stopped. Where no tmpfs can be mounted (mounting needs root with
# CAP_SYS_ADMIN), one line says so and the test counts as skipped (77).
#   bash tests/win/with_small_drive.sh SIZE_MIB PROGRAM.exe [ARGUMENTS...]
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
size=$1
shift
prefix=${WINEPREFIX:-$HOME/.wine}
if [ ! -d "$prefix/dosdevices" ]; then
  echo "small drive: no Wine prefix at $prefix"
  exit 1
fi

mount_dir=$(mktemp -d /tmp/setup-small-drive.XXXXXX)
link=
cleanup() {
  [ -n "$link" ] && rm -f "$link"
  if mountpoint -q "$mount_dir"; then
    # Wine's server may still hold a file there for a moment; the lazy form always lets go.
    umount "$mount_dir" 2>/dev/null || umount -l "$mount_dir"
  fi
  rmdir "$mount_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

if ! mount -t tmpfs -o "size=${size}m,mode=0755" setup-small-drive "$mount_dir" 2>/dev/null; then
  echo "small drive: no tmpfs can be mounted here (needs root with CAP_SYS_ADMIN): skipped"
  exit 77
fi
for letter in r s t u v w x y; do
  if [ ! -e "$prefix/dosdevices/$letter:" ] && [ ! -L "$prefix/dosdevices/$letter:" ]; then
    link=$prefix/dosdevices/$letter:
    ln -s "$mount_dir" "$link"
    export SETUP_SMALL_DRIVE="${letter^^}:"
    break
  fi
done
if [ -z "$link" ]; then
  echo "small drive: no free drive letter in $prefix"
  exit 1
fi

bash "$root/scripts/wine-run.sh" "$@"
exit $?
