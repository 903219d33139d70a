#!/usr/bin/env bash
# Installs, as root on Debian, what building and testing the installer needs. Quick and
# silent when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ file
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix libz-mingw-w64-dev binutils-mingw-w64-i686
  binutils-mingw-w64-x86-64 zlib1g-dev googletest
  wine64 wine xvfb xauth xdotool xclip x11-utils imagemagick fonts-wqy-microhei liblnk-utils
  zip unzip libarchive-tools python3
 
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # wine32 is never wanted: with it present the wine wrapper would choose it (the 32-bit tests
  # use an unpacked copy under build/, see wine32-fetch.sh).
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q 'install ok installed'; then
  echo "setup: wine32 is installed; remove it (apt-get remove wine32), the tests use wine64" >&2
fi
