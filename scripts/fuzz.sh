#!/usr/bin/env bash
# Builds the fuzz preset if needed and runs one fuzz target for SECONDS (default 300) over its
# seeds from content/, keeping what it finds under build/fuzz/fuzz/work/.
#   scripts/fuzz.sh fuzz_scene 600
#   scripts/fuzz.sh list
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET="${1:?usage: scripts/fuzz.sh TARGET [SECONDS] (scripts/fuzz.sh list)}"
SECONDS_TO_RUN="${2:-300}"
scripts/install-deps.sh clang-14 lld libclang-rt-14-dev
cmake --preset fuzz >/dev/null
if [ "$TARGET" = list ]; then
  grep -o '^longshot_fuzz([a-z_]*' fuzz/CMakeLists.txt | sed 's/longshot_fuzz(//'
  exit 0
fi
cmake --build --preset fuzz -j "${JOBS:-4}" --target "$TARGET" fuzz_seeds_now
WORK=build/fuzz/fuzz/work
mkdir -p "$WORK/new/$TARGET"
exec env ASAN_OPTIONS=detect_leaks=0 LONGSHOT_LOG=error "build/fuzz/fuzz/$TARGET" \
  -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$WORK/content.dict" -artifact_prefix="$WORK/crash-$TARGET-" \
  "$WORK/new/$TARGET" "$WORK/corpus/$TARGET"
