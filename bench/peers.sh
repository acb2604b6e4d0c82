#!/usr/bin/env bash
# Times the whole-file job of `xfm apply` for each plug-in against the closest
# peers on the same ten-minute stereo 44,100 Hz 32-bit float WAV, and against
# the floor (bench/floor: read, scale, write through the same audio library).
# Run by hand, not in CI:  bench/peers.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

scripts/setup.sh
if ! command -v ffmpeg >/dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends ffmpeg
fi
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null

# Files live in memory where possible, so that disk writeback does not blur
# what is measured: the work of each job.
work=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")")
trap 'rm -rf "$work"' EXIT
in=$work/in.wav
sox -n -r 44100 -c 2 -e floating-point -b 32 "$in" synth 600 pinknoise pinknoise gain -6
xfm=build/linux/xfm

declare -A cmd
cmd[floor]="build/linux/bench/floor '$in' '$work/out.wav'"
cmd[corvane]="$xfm apply corvane '$in' '$work/out.wav' -q --preset '100ms Smooth'"
cmd[sox-echo]="sox '$in' '$work/out.wav' echo 0.8 0.9 100 0.6"
cmd[ffmpeg-aecho]="ffmpeg -nostdin -v error -y -filter_threads 1 -i '$in' -af aecho=0.8:0.9:100:0.6 -c:a pcm_f32le '$work/out.wav'"
cmd[pulsane]="$xfm apply pulsane '$in' '$work/out.wav' -q --preset 'Fast Tremolo'"
cmd[ffmpeg-apulsator]="ffmpeg -nostdin -v error -y -filter_threads 1 -i '$in' -af apulsator=hz=6 -c:a pcm_f32le '$work/out.wav'"
cmd[sox-tremolo]="sox '$in' '$work/out.wav' tremolo 6 60"
cmd[duvetta]="$xfm apply duvetta '$in' '$work/out.wav' -q --preset 'Vocal off (with Bass!)'"
cmd[ffmpeg-stereotools-eq]="ffmpeg -nostdin -v error -y -filter_threads 1 -i '$in' -af stereotools=mlev=0.015625,equalizer=f=50:t=q:w=1:g=6 -c:a pcm_f32le '$work/out.wav'"
cmd[glistra]="$xfm apply glistra '$in' '$work/out.wav' -q --preset 'Aggressive Drive'"
cmd[ffmpeg-aexciter]="ffmpeg -nostdin -v error -y -filter_threads 1 -i '$in' -af aexciter -c:a pcm_f32le '$work/out.wav'"

order=(floor corvane sox-echo ffmpeg-aecho pulsane ffmpeg-apulsator sox-tremolo
       duvetta ffmpeg-stereotools-eq glistra ffmpeg-aexciter)
declare -A times
for ((r = 0; r < runs; r++)); do        # alternate the commands run by run
  for name in "${order[@]}"; do
    start=$(date +%s.%N)
    eval "${cmd[$name]}"
    end=$(date +%s.%N)
    times[$name]+="$(awk "BEGIN { print $end - $start }") "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
declare -A med
for name in "${order[@]}"; do med[$name]=$(echo "${times[$name]}" | median); done

printf '%-24s %9s %10s %s\n' job seconds "vs floor" "vs peer"
row() {  # name [peer...]
  local name=$1; shift
  local line
  line=$(printf '%-24s %9.3f %9.2fx' "$name" "${med[$name]}" "$(awk "BEGIN { print ${med[$name]} / ${med[floor]} }")")
  for peer in "$@"; do
    line+=$(printf '  %.2fx %s' "$(awk "BEGIN { print ${med[$name]} / ${med[$peer]} }")" "$peer")
  done
  echo "$line"
}
row floor
row corvane sox-echo ffmpeg-aecho
row pulsane ffmpeg-apulsator sox-tremolo
row duvetta ffmpeg-stereotools-eq
row glistra ffmpeg-aexciter
for peer in sox-echo ffmpeg-aecho ffmpeg-apulsator sox-tremolo ffmpeg-stereotools-eq ffmpeg-aexciter; do row "$peer"; done
echo "(median of $runs runs; $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'))"
