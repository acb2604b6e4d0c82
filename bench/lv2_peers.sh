#!/usr/bin/env bash
# Times the LV2 plug-ins of the bundle next to their closest LV2 peers (the
# Calf plug-ins, Debian package calf-plugins) with lilv's lv2bench, side by
# side in one run: each plug-in in blocks of BLOCK frames (default 1024) for
# a minute at lv2bench's 48,000 Hz, default controls, the pairs alternating
# run by run; the median of RUNS runs, in nanoseconds a frame.
# lv2bench feeds silence (its input buffer is zero) and runs one instance per
# plug-in. Run by hand, not in CI:  bench/lv2_peers.sh [RUNS] [BLOCK]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
block=${2:-1024}

scripts/setup.sh
if [ ! -d /usr/lib/lv2/calf.lv2 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -q && $sudo apt-get install -y -q --no-install-recommends calf-plugins
fi
cmake --preset linux >/dev/null
cmake --build --preset linux >/dev/null

# Our bundle first, so that no installed copy of it is measured instead
# (LV2_PATH names folders that hold bundles).
bundles=$(mktemp -d)
trap 'rm -rf "$bundles"' EXIT
ln -s "$PWD/build/linux/xfm.lv2" "$bundles/xfm.lv2"
export LV2_PATH="$bundles:/usr/lib/lv2"
frames=$((60 * 48000))
calf=http://calf.sourceforge.net/plugins

names=(corvane vintage-delay duvetta stereo-tools glistra exciter pulsane pulsator)
declare -A uri=(
  [corvane]=urn:xfm:corvane:stereo [vintage-delay]=$calf/VintageDelay
  [duvetta]=urn:xfm:duvetta:stereo [stereo-tools]=$calf/StereoTools
  [glistra]=urn:xfm:glistra:stereo [exciter]=$calf/Exciter
  [pulsane]=urn:xfm:pulsane:stereo [pulsator]=$calf/Pulsator
)
declare -A times
for ((r = 0; r < runs; r++)); do
  for name in "${names[@]}"; do
    seconds=$(lv2bench -b "$block" -n "$frames" "${uri[$name]}" | awk 'NF == 2 { print $1 }')
    times[$name]+="$(awk "BEGIN { print $seconds * 1e9 / $frames }") "
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
printf '%-16s %10s   %-16s %10s   %s\n' ours ns/frame peer ns/frame "ours vs peer"
for ((i = 0; i < ${#names[@]}; i += 2)); do
  ours=${names[i]} peer=${names[i + 1]}
  a=$(echo "${times[$ours]}" | median) b=$(echo "${times[$peer]}" | median)
  printf '%-16s %10.1f   %-16s %10.1f   %.2fx\n' "$ours" "$a" "$peer" "$b" "$(awk "BEGIN { print $a / $b }")"
done
echo "(lv2bench -b $block -n $frames, median of $runs runs; $(nproc) cores; load average $(cut -d' ' -f1-3 /proc/loadavg))"
