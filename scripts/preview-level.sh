#!/bin/sh
# Renders one level of the gameplay scene as seen from its firing position, without playing it:
#   scripts/preview-level.sh 3 /tmp/level3.png [build/dev/src/longshot]
# It lays a throw-away content folder over content/ (the real files, plus one small scene that
# shows the level from a camera at the firing position) and takes a 1280x720 screenshot.
set -eu
level=${1:?usage: preview-level.sh LEVEL-NUMBER OUT.png [GAME-BINARY]}
out=${2:?usage: preview-level.sh LEVEL-NUMBER OUT.png [GAME-BINARY]}
here=$(cd "$(dirname "$0")/.." && pwd)
game=${3:-$here/build/dev/src/longshot}
file="$here/content/prefabs/levels/Level$level.json"
[ -f "$file" ] || { echo "no $file" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for d in "$here"/content/*; do [ "$(basename "$d")" = scenes ] || ln -s "$d" "$tmp/"; done
mkdir -p "$tmp/scenes" "$tmp/save"
ln -s "$here/content/scenes/parts" "$tmp/scenes/parts"

# The firing position as the level file gives it; the eye is 1.7 m above it.
pose=$(python3 - "$file" <<'PY'
import json, sys
def find(o):
    for c in o.get("children", []):
        if c.get("name") == "FirePosition":
            return c
root = json.load(open(sys.argv[1]))
root = root["objects"][0] if "objects" in root else root
f = find(root) or {}
p = f.get("position", [0, 0, 0])
r = f.get("rotation", [0, 0, 0])
print(json.dumps([p[0], round(p[1] + 1.7, 3), p[2]], separators=(",", ":")), json.dumps([max(r[0] - 6, 0), r[1], r[2]], separators=(",", ":")))
PY
)
pos=${pose% *}
rot=${pose#* }
cat > "$tmp/scenes/Preview.json" <<JSON
{"objects": [
  {"include": "scenes/parts/GameplayEnvironment"},
  {"prefab": "prefabs/levels/Level$level", "name": "Level$level"},
  {"name": "Eye", "position": $pos, "rotation": $rot,
   "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.2, "farClipPlane": 900}]}
]}
JSON
SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
  "$game" --content "$tmp" --scene Preview --data-dir "$tmp/save" --window 1280x720 --screenshot "$out" --frames 30
echo "wrote $out"
