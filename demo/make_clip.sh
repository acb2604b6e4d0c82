#!/usr/bin/env bash
# Makes the demo clip: a spoken sentence over a synthesized beat, ten seconds
# of 16-bit stereo at 44,100 Hz, with the voice slightly left and the beat
# slightly right so the stereo plug-ins have something to work on.
set -euo pipefail
out=${1:?usage: make_clip.sh OUT.wav}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

espeak-ng -s 150 -w "$work/voice.wav" \
  "These five plug-ins echo, pulse, mix, and brighten a sound. The last one trims it to whole sectors."
sox "$work/voice.wav" -r 44100 -c 2 "$work/voice2.wav" remix 1v0.9 1v0.6 pad 0.5 gain -n -6

# One bar: kick, hat, snare, hat at 120 beats per minute, repeated.
sox -n -r 44100 -c 1 "$work/kick.wav" synth 0.25 sine 110-45 fade 0 0.25 0.2 gain -3
sox -n -r 44100 -c 1 "$work/hat.wav" synth 0.25 whitenoise gain -16 highpass 7000 fade 0 0.25 0.22
sox -n -r 44100 -c 1 "$work/snare.wav" synth 0.25 pinknoise bandpass 1800 900 fade 0 0.25 0.2 gain -6
sox "$work/kick.wav" "$work/hat.wav" "$work/snare.wav" "$work/hat.wav" "$work/bar.wav"
sox "$work/bar.wav" -c 2 "$work/beat.wav" repeat 9 remix 1v0.6 1v0.9 trim 0 10

# The mix runs as long as the longer input, the beat.
sox -m "$work/voice2.wav" "$work/beat.wav" -b 16 "$out" trim 0 10 gain -n -3
