#!/usr/bin/env bash
# A long libFuzzer run of the ZIP reader, seeded with the real archives that Debian's Go source
# and Python test-suite packages carry: bash fuzz/long_run.sh [whole minutes, 20] [workers, 6]
# Builds build/fuzz with clang; new inputs go to build/fuzz/corpus, findings to build/fuzz.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
minutes=${1:-20}
workers=${2:-6}
work=$root/build/fuzz
seeds=$work/seeds

if ! command -v clang++ >/dev/null; then
  echo "long_run: clang is needed (apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi
CC=clang CXX=clang++ cmake -S "$root" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work" --target zip_fuzzer >/dev/null

if [ ! -d "$seeds" ]; then
  # The packages are only unpacked here, never installed.
  go=$(apt-cache depends golang-src | awk '/Depends:/ {print $2; exit}')
  python=$(apt-cache depends libpython3-stdlib | awk '/Depends:/ {print $2; exit}')
  download=$(mktemp -d)
  if ! (cd "$download" && apt-get download "$go" "${python%-stdlib}-testsuite" >/dev/null 2>&1); then
    echo "long_run: cannot download $go and ${python%-stdlib}-testsuite" >&2
    exit 2
  fi
  for deb in "$download"/*.deb; do dpkg-deb -x "$deb" "$download/files"; done
  mkdir -p "$seeds.new"
  n=0
  while IFS= read -r -d '' file; do
    case $(head -c 4 "$file" | od -An -tx1 | tr -d ' \n') in
      504b0304|504b0506) cp "$file" "$seeds.new/$((n += 1))-$(basename "$file")" ;;
    esac
  done < <(find "$download/files" -type f -print0)
  rm -rf "$download"
  mv "$seeds.new" "$seeds"
fi

mkdir -p "$work/corpus"
cd "$work"
rm -f fuzz-*.log
"$work/zip_fuzzer" -jobs="$workers" -workers="$workers" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  "$work/corpus" "$seeds" >/dev/null 2>&1 || true
executed=$(cat fuzz-*.log | awk '/stat::number_of_executed_units/ {sum += $2} END {print sum + 0}')
echo "long_run: $executed inputs in $minutes minutes on $workers workers; logs in $work/fuzz-*.log"
if compgen -G "$work/crash-*" >/dev/null || compgen -G "$work/leak-*" >/dev/null || compgen -G "$work/oom-*" >/dev/null; then
  echo "long_run: findings:" "$work"/crash-* "$work"/leak-* "$work"/oom-* 2>/dev/null >&2
  exit 1
fi
