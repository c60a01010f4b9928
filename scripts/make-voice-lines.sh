#!/usr/bin/env bash
# Makes the game's spoken and stepped sounds with espeak-ng and sox (installed through apt-get
# when missing): the radio voice lines under content/audio/voice/, the enemies' shouts under
# content/audio/voice/enemy/, their footsteps under content/audio/footsteps/ and their rifle
# (content/audio/enemy-rifle.wav). The WAV files
# are committed; run this again only to change them.
#
#   scripts/make-voice-lines.sh            # writes under content/audio/
#   scripts/make-voice-lines.sh OUT_DIR    # writes the radio lines to OUT_DIR, the rest beside it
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

# The enemies' own shouts: rough, loud and a little hurried, heard from the street, no radio.
ENEMY_OUT="$OUT/enemy"
mkdir -p "$ENEMY_OUT"
# name|voice|text spoken
ENEMY_LINES=(
  "Alert1|en-us+m1|There he is!"
  "Alert2|en+m4|Sniper! Up there!"
  "Alert3|en-us+m7|Contact! Take cover!"
  "Taunt1|en-us+m1|You missed!"
  "Taunt2|en+m4|Come on, show yourself!"
  "Taunt3|en-us+m7|Keep firing!"
  "Taunt4|en-us+m1|We have you now!"
)
for entry in "${ENEMY_LINES[@]}"; do
  name="${entry%%|*}"
  rest="${entry#*|}"
  voice="${rest%%|*}"
  text="${rest#*|}"
  raw="$work/enemy-$name.raw.wav"
  espeak-ng -v "$voice" -s 175 -p 30 -a 200 -w "$raw" "$text"
  sox "$raw" -r 22050 -c 1 -b 16 -e signed-integer "$ENEMY_OUT/$name.wav" \
    gain -6 highpass 120 overdrive 4 compand 0.01,0.15 -60,-40,-30,-12,0,-4 -6 reverb 20 norm -2
  echo "wrote $ENEMY_OUT/$name.wav"
done

# Footsteps: a short thump of filtered noise with a scuff, four slightly different ones.
STEPS_OUT="$(dirname "$OUT")/footsteps"
mkdir -p "$STEPS_OUT"
i=1
for tone in "180 0.09" "210 0.08" "160 0.1" "195 0.085"; do
  freq="${tone%% *}"
  len="${tone#* }"
  sox -n -r 22050 -c 1 -b 16 -e signed-integer "$STEPS_OUT/Step$i.wav" \
    synth "$len" brownnoise synth "$len" sine mix "$freq" fade q 0.003 "$len" 0.06 \
    lowpass 900 gain -4 norm -6
  echo "wrote $STEPS_OUT/Step$i.wav"
  i=$((i + 1))
done

# The enemies' rifle: a sharp crack of noise with a quick tail, heard from a distance.
sox -n -r 22050 -c 1 -b 16 -e signed-integer "$STEPS_OUT/../enemy-rifle.wav" \
  synth 0.4 whitenoise synth 0.4 sine mix 90 fade q 0.001 0.4 0.36 \
  overdrive 12 lowpass 4200 highpass 60 reverb 15 norm -1
echo "wrote $(dirname "$STEPS_OUT")/enemy-rifle.wav"
