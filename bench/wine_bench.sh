#!/usr/bin/env bash
# Wine benchmark of setup.exe, whole processes against whole processes in one throw-away prefix:
# - window visible: from starting the process to its window being mapped, against the bare
#   window program (bench/bare_window.cpp) started the same way; the per-round ratio is paired.
# - install overhead: from the click on the install button until both archives are gone, less
#   the 4.0 s the installation waits on purpose (2 x 50 steps of 20 ms and two pauses of 1 s).
# One warm-up round is not counted; the programs' order alternates from round to round.
# Usage: bash bench/wine_bench.sh [rounds] [setup.exe ...]
#   (default: 5 rounds, build/win64/setup.exe; bare_window.exe is taken from build/win64).
# Give two setup.exe builds to compare them in the same run. Goals (printed, not enforced):
# install overhead at most 1.0 s, window visible at most 1.5 x the bare window.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=${1:-5}
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$root/build/win64/setup.exe")
bare=${SETUP_BARE_WINDOW:-$root/build/win64/bare_window.exe}
for exe in "$bare" "${programs[@]}"; do
  [ -f "$exe" ] || { echo "missing $exe (build the win64 preset first)"; exit 1; }
done
waits_ms=4000

. "$root/scripts/wine-env.sh"
wine_env_start
wine=$SETUP_WINE64
record='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\velassist'
appdata=$("$wine" winepath -u "$("$wine" cmd /c 'echo %APPDATA%' | tr -d '\r')" 2>/dev/null | tr -d '\r')
folder=${appdata%/}/velcore26.5
[ -d "$appdata" ] || { echo "no application-data folder in the prefix"; exit 1; }

now_ms() { echo $(($(date +%s%N) / 1000000)); }
window_of() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# start_visible <exe> <title regex>: starts the program; sets pid, wid and shown_ms (start to
# visible window). False when no window shows within 60 s.
start_visible() {
  local start
  start=$(now_ms)
  "$wine" "$1" >/dev/null 2>&1 &
  pid=$!
  wid=
  while [ -z "$wid" ]; do
    wid=$(window_of "$2")
    [ $(($(now_ms) - start)) -lt 60000 ] || return 1
  done
  shown_ms=$(($(now_ms) - start))
}

# Waits up to 20 s for the started program to end, then ends it.
finish() {
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$wine" taskkill /f /im vlmdecora.exe >/dev/null 2>&1
}

fresh_state() {
  "$wine" reg delete "$record" /f >/dev/null 2>&1
  rm -rf "$folder"
}

installed() {
  [ -f "$folder/vlmlaunch.exe" ] && [ -f "$folder/piugins/inlyttools.exe" ] &&
    [ ! -e "$folder/velcore.zip" ] && [ ! -e "$folder/piugins.zip" ]
}

# One setup.exe round: window visible, then a whole installation; sets shown_ms and install_ms.
run_setup() {
  fresh_state
  start_visible "$1" '^Decorelle安装$' || { echo "no window from $1"; exit 1; }
  sleep 1
  local clicked
  xdotool mousemove --window "$wid" 308 281 click 1
  clicked=$(now_ms)
  until installed; do
    [ $(($(now_ms) - clicked)) -lt 120000 ] || { echo "installation did not finish"; exit 1; }
    sleep 0.01
  done
  install_ms=$(($(now_ms) - clicked))
  # The skin's close button (565, 0, 50, 35) ends the program.
  xdotool mousemove --window "$wid" 590 17 click 1
  finish
}

run_bare() {
  start_visible "$bare" '^BareWindow$' || { echo "no window from the bare program"; exit 1; }
  finish
}

median() { sort -n | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

declare -A visible_ratios installs shown_setup
bare_shown=()
for round in $(seq 0 "$rounds"); do
  # Rounds alternate between the bare program first and setup.exe first.
  order=(bare "${programs[@]}")
  if [ $((round % 2)) -eq 1 ]; then order=("${programs[@]}" bare); fi
  declare -A shown=() install=()
  for p in "${order[@]}"; do
    if [ "$p" = bare ]; then
      run_bare
    else
      run_setup "$p"
      install[$p]=$install_ms
    fi
    shown[$p]=$shown_ms
  done
  if [ "$round" -eq 0 ]; then
    echo "warm-up round done"
    continue
  fi
  bare_shown+=("${shown[bare]}")
  line="round $round: bare window ${shown[bare]} ms"
  for p in "${programs[@]}"; do
    visible_ratios[$p]+="$(awk -v a="${shown[$p]}" -v b="${shown[bare]}" 'BEGIN {printf "%.3f", a / b}') "
    shown_setup[$p]+="${shown[$p]} "
    installs[$p]+="${install[$p]} "
    line+=", $(basename "$(dirname "$p")")/setup.exe ${shown[$p]} ms visible, ${install[$p]} ms install"
  done
  echo "$line"
  unset shown install
done

echo
echo "Wine benchmark, $rounds rounds after one warm-up, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs"
echo "  bare window visible: median $(printf '%s\n' "${bare_shown[@]}" | median) ms"
for p in "${programs[@]}"; do
  ratio=$(tr ' ' '\n' <<<"${visible_ratios[$p]}" | grep . | median)
  shown=$(tr ' ' '\n' <<<"${shown_setup[$p]}" | grep . | median)
  install=$(tr ' ' '\n' <<<"${installs[$p]}" | grep . | median)
  overhead=$(awk -v t="$install" -v w="$waits_ms" 'BEGIN {printf "%.2f", (t - w) / 1000}')
  echo "  $p:"
  echo "    window visible: median $shown ms, $(printf '%.2f' "$ratio") x the bare window (goal at most 1.5)"
  echo "    click to finish: median $install ms = $(awk -v t="$install" -v w="$waits_ms" 'BEGIN {printf "%.2f", t / w}') x the 4.0 s of waits;" \
       "overhead $overhead s (goal at most 1.0 s)"
done
