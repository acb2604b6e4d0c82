#!/usr/bin/env bash
# The main job: builds both targets, then runs every plug-in over a demo clip
# with a characteristic factory preset through the command-line host, writing
# each result and a spectrogram of the clip before (left) and after (right)
# into demo/out/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
for preset in linux win32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

xfm=build/linux/xfm
out=demo/out
rm -rf "$out"
mkdir -p "$out"
demo/make_clip.sh "$out/clip.wav"

"$xfm" list
run() {  # plugin, title, xfm options...
  local plugin=$1 title=$2
  shift 2
  "$xfm" apply "$plugin" "$out/clip.wav" "$out/$plugin.wav" --quiet "$@"
  sox "$out/clip.wav" "$out/$plugin.wav" -n spectrogram -x 1200 -y 257 -z 90 \
    -t "$plugin: $title (before | after)" -o "$out/$plugin.png"
  echo "$out/$plugin.wav  $out/$plugin.png"
}
run corvane "300ms Bright" --preset "300ms Bright"
run pulsane "Hard Tremolo" --preset "Hard Tremolo"
run duvetta "Light pan L" --preset "Light pan L"
run glistra "Aggressive Drive" --preset "Aggressive Drive"
run framlet "trimmed to whole CD sectors" --start 1s --end 4s
soxi "$out/framlet.wav" | grep -E 'Duration'
