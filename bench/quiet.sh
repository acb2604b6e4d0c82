#!/usr/bin/env bash
# Times `xfm apply` of each plug-in on a quiet file (half a second of pink
# noise, then silence) against a noise file (pink noise throughout), both 60
# seconds of stereo 44,100 Hz 32-bit float: filter histories and echo tails
# that decay towards zero must not make the quiet file slower.
# Run by hand, not in CI:  bench/quiet.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

scripts/setup.sh >/dev/null
cmake --preset linux >/dev/null
cmake --build --preset linux --target xfm corvane pulsane duvetta glistra >/dev/null

work=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT
format=(-r 44100 -c 2 -e floating-point -b 32)
sox -n "${format[@]}" "$work/noise.wav" synth 60 pinknoise pinknoise gain -6
sox -n "${format[@]}" "$work/burst.wav" synth 0.5 pinknoise pinknoise gain -6
sox "$work/burst.wav" "$work/quiet.wav" pad 0 59.5

plugins=(corvane pulsane duvetta glistra)
declare -A preset=(
  [corvane]="100ms Smooth" [pulsane]="Fast Tremolo"
  [duvetta]="Vocal off (with Bass!)" [glistra]="Aggressive Drive"
)
declare -A wall cpu
TIMEFORMAT='%R %U %S'
for ((r = 0; r < runs; r++)); do        # noise and quiet side by side, run by run
  for plugin in "${plugins[@]}"; do
    for file in noise quiet; do
      read -r real user sys < <({ time build/linux/xfm apply "$plugin" "$work/$file.wav" "$work/out.wav" -q \
                                     --preset "${preset[$plugin]}" >/dev/null 2>&1; } 2>&1)
      wall[$plugin.$file]+="$real "
      cpu[$plugin.$file]+="$(awk "BEGIN { print $user + $sys }") "
    done
  done
done

# median, lowest and highest of the runs
stats() { tr ' ' '\n' | grep -v '^$' | sort -g |
          awk '{a[NR]=$1} END {printf "%.3f %.3f %.3f", (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2), a[1], a[NR]}'; }
# Wall-clock seconds are what a user waits; processor seconds (both threads of
# xfm, user and system) are what the work costs, and vary less on a busy machine.
printf '%-8s %-26s %-7s %19s %19s %7s\n' plug-in preset measure "noise s (min-max)" "quiet s (min-max)" ratio
for plugin in "${plugins[@]}"; do
  for measure in wall cpu; do
    declare -n seconds=$measure
    read -r noise noiseLow noiseHigh <<<"$(echo "${seconds[$plugin.noise]}" | stats)"
    read -r quiet quietLow quietHigh <<<"$(echo "${seconds[$plugin.quiet]}" | stats)"
    printf '%-8s %-26s %-7s %6.3f (%.3f-%.3f) %6.3f (%.3f-%.3f) %6.2fx\n' "$plugin" "\"${preset[$plugin]}\"" \
      "$measure" "$noise" "$noiseLow" "$noiseHigh" "$quiet" "$quietLow" "$quietHigh" \
      "$(awk "BEGIN { print $quiet / $noise }")"
  done
done
echo "(median of $runs runs; $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
