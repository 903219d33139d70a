#!/usr/bin/env bash
# Puts a 32-bit Wine under build/wine32/ without installing anything: the i386 packages of the
# installed Wine version and their libraries are downloaded from the machine's own Debian mirror
# through a private apt configuration and unpacked with dpkg-deb, never given to dpkg. With
# "emulate", qemu-user's i386 emulator (bookworm-backports) is fetched as well.
#   bash scripts/wine32-fetch.sh [emulate]
# Prints the layer folder to mount over /usr/lib (it holds only usr/lib/i386-linux-gnu,
# ld-linux.so.2 and the 32-bit loader wine) and, with emulate, the emulator's path. On failure
# prints one line saying what could not be had and exits 1. A second run reuses what is there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
top=$root/build/wine32
emulate=${1:-}
fail() { echo "$*"; exit 1; }

version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || fail "wine64 is not installed"
layer=$top/layer-$version
qemu=$top/qemu-i386

# Each entry of the machine's apt sources for this release (plus its backports suite, which only
# the emulator comes from), with the machine's own mirror; nothing in /etc/apt changes.
private_apt() {
  local codename site
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || fail "no release code name in /etc/os-release"
  site=$(apt-get indextargets --format '$(SITE) $(RELEASE)' 2>/dev/null | awk -v r="$codename" '$2 == r && s == "" {s = $1} END {print s}')
  [ -n "$site" ] || fail "no Debian $codename mirror in the machine's apt sources"
  local key=/usr/share/keyrings/debian-archive-keyring.gpg
  local options="arch=amd64,i386"
  [ -f "$key" ] && options+=" signed-by=$key"
  mkdir -p "$top/apt/lists/partial" "$top/apt/cache" "$top/apt/parts" "$top/debs/partial"
  {
    apt-get indextargets --format '$(SITE) $(RELEASE)' 2>/dev/null | sort -u |
      awk -v r="$codename" -v o="$options" '$2 == r || index($2, r "-") == 1 {print "deb [" o "] " $1 " " $2 " main"}'
    echo "deb [$options] $site $codename-backports main"
  } | sort -u >"$top/apt/sources.list"
  : >"$top/apt/status"
  apt_options=(-o "Dir::Etc::sourcelist=$top/apt/sources.list" -o "Dir::Etc::sourceparts=$top/apt/parts"
    -o "Dir::Etc::preferencesparts=$top/apt/parts" -o "Dir::State::Lists=$top/apt/lists"
    -o "Dir::State::status=$top/apt/status" -o "Dir::Cache=$top/apt/cache" -o "Dir::Cache::archives=$top/debs"
    -o APT::Architecture=i386 -o APT::Architectures::=i386 -o APT::Architectures::=amd64
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root -q=2)
  apt-get "${apt_options[@]}" update --error-on=any >/dev/null 2>&1 || fail "cannot read the package lists of $site"
}

if [ ! -f "$layer/.complete" ]; then
  private_apt
  # The empty status makes apt fetch the whole i386 closure, as for a machine with nothing on it.
  apt-get "${apt_options[@]}" install -y --download-only --no-install-recommends \
    "wine32:i386=$version" "libwine:i386=$version" >/dev/null 2>&1 ||
    fail "cannot download the i386 packages of Wine $version from the machine's Debian mirror"
  unpacked=$top/unpacked
  rm -rf "$unpacked" "$layer"
  mkdir -p "$unpacked" "$layer/usr/lib/wine"
  for deb in "$top"/debs/*_i386.deb "$top"/debs/libz-mingw-w64_*_all.deb; do
    dpkg-deb -x "$deb" "$unpacked" || fail "cannot unpack $(basename "$deb")"
  done
  # The packages put the C library under /lib; on this merged-/usr system that is /usr/lib.
  cp -a "$unpacked/lib/." "$unpacked/usr/lib/"
  mv "$unpacked/usr/lib/i386-linux-gnu" "$unpacked/usr/lib/ld-linux.so.2" "$layer/usr/lib/"
  mv "$unpacked/usr/lib/wine/wine" "$layer/usr/lib/wine/"
  # What libwine's installation script does: Wine's zlib1.dll is the MinGW one marked as builtin.
  zlib=$unpacked/usr/i686-w64-mingw32/lib/zlib1.dll
  {
    head -c 64 "$zlib"
    printf 'Wine builtin DLL'
    head -c 16 /dev/zero
    tail -c +97 "$zlib"
  } >"$layer/usr/lib/i386-linux-gnu/wine/i386-windows/zlib1.dll"
  rm -rf "$unpacked"
  touch "$layer/.complete"
fi

if [ -n "$emulate" ] && [ ! -x "$qemu" ]; then
  [ -n "${apt_options[*]:-}" ] || private_apt
  rm -f "$top"/debs/qemu-user_*.deb
  (cd "$top/debs" && apt-get "${apt_options[@]}" download qemu-user:amd64/"$(. /etc/os-release && echo "$VERSION_CODENAME")-backports" >/dev/null 2>&1) ||
    fail "cannot download qemu-user from the machine's Debian mirror (backports suite)"
  dpkg-deb --fsys-tarfile "$top"/debs/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$qemu.part" ||
    fail "no qemu-i386 in the qemu-user package"
  chmod +x "$qemu.part" && mv "$qemu.part" "$qemu"
fi

echo "$layer"
[ -z "$emulate" ] || echo "$qemu"
