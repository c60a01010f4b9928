#!/usr/bin/env bash
# Runs the monkey on N seeds in parallel (at most $JOBS at a time, default 4), each for
# $SECONDS_PER_SEED seconds of game time (default 600) from a fresh data folder, and prints
# one line per seed. Exits non-zero if any seed broke an invariant.
#   scripts/soak.sh 20
#   JOBS=2 SECONDS_PER_SEED=1800 scripts/soak.sh 8
set -euo pipefail
cd "$(dirname "$0")/.."
N="${1:?usage: scripts/soak.sh N}"
JOBS="${JOBS:-4}"
SECONDS_PER_SEED="${SECONDS_PER_SEED:-600}"
GAME="${LONGSHOT_BINARY:-build/dev/src/longshot}"
if [ ! -x "$GAME" ]; then
  cmake --preset dev >/dev/null
  cmake --build --preset dev -j "$JOBS" --target longshot
fi
out="$(mktemp -d -t longshot-soak-XXXXXX)"
export LONGSHOT_LOG=error SDL_AUDIODRIVER=dummy
seq 1 "$N" | xargs -P "$JOBS" -I{} sh -c \
  "'$GAME' --headless --monkey --seconds '$SECONDS_PER_SEED' --seed {} > '$out/{}.log' 2>&1; echo \$? > '$out/{}.rc'"
failed=0
for s in $(seq 1 "$N"); do
  grep -h '^seed ' "$out/$s.log" || echo "seed $s: no report (see $out/$s.log)"
  [ "$(cat "$out/$s.rc")" = 0 ] || failed=$((failed + 1))
done
echo "soak: $N seeds, $failed broken (logs in $out)"
[ "$failed" = 0 ]
