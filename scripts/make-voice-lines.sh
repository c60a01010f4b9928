#!/usr/bin/env bash
# Makes the radio voice lines under content/audio/voice/ with espeak-ng and sox (installed
# through apt-get when missing). The WAV files are committed; run this again only to change them.
#
#   scripts/make-voice-lines.sh            # writes content/audio/voice/*.wav
#   scripts/make-voice-lines.sh OUT_DIR    # writes somewhere else
#
# Output: 16-bit PCM mono at 22050 Hz, the format the game's WAV reader takes.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/content/audio/voice}"

"$ROOT/scripts/install-deps.sh" espeak-ng sox

mkdir -p "$OUT"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name|text spoken
LINES=(
  "KillConfirmed|Kill confirmed."
  "ThreatNeutralized|Threat neutralized."
  "EnemyDown|Enemy down."
)

for entry in "${LINES[@]}"; do
  name="${entry%%|*}"
  text="${entry#*|}"
  raw="$work/$name.raw.wav"
  # A low, steady male voice, a little slow so that it reads clearly over the radio.
  espeak-ng -v en-us+m3 -s 150 -p 35 -a 180 -w "$raw" "$text"
  # Radio: narrow band, light drive, squashed dynamics, a short squelch of noise at each end.
  sox -n -r 22050 -c 1 -b 16 "$work/squelch.wav" synth 0.06 whitenoise vol 0.05
  sox "$raw" -r 22050 -c 1 -b 16 "$work/$name.voice.wav" \
    gain -8 highpass 400 lowpass 3200 overdrive 8 compand 0.02,0.2 -60,-40,-30,-10,0,-6 -8 norm -3
  sox "$work/squelch.wav" "$work/$name.voice.wav" "$work/squelch.wav" \
    -r 22050 -c 1 -b 16 -e signed-integer "$OUT/$name.wav"
  echo "wrote $OUT/$name.wav"
done
