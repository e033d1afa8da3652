#!/usr/bin/env bash
# Regenerates docs/screenshots/: for each school level (quests 0 to 7) the moment the
# child is to act (after the teacher's lines) and the panel that follows a win.
# The win is forced with the key L here: these are pictures, the playthrough tests
# play the levels for real.
#
# Usage: tools/docs_screenshots.sh            (the release game in build/bin)
#        BB_GAME=path/to/brightbell tools/docs_screenshots.sh
#        QUESTS="2 4" BB_SHOTS=/tmp/shots tools/docs_screenshots.sh   (some levels, elsewhere)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${BB_GAME:-$root/build/bin/brightbell}"
[ -x "$game" ] || { echo "docs_screenshots: no game at $game (build the release preset first)"; exit 1; }
out="${BB_SHOTS:-$root/docs/screenshots}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# When the task box opens after the opening scene, and how long the teacher then talks
# (OK is pressed again a little later in case the box came late: a press on a hidden
# button only writes a log line).
box=(4.5 9.5 4.5 6.5 4.5 1.5 4.5 7.5)
talk=(10.5 2 8.5 12.5 11 12.5 7.5 3)
names=(books chemistry quiz room chairs count ball race)

for q in ${QUESTS:-0 1 2 3 4 5 6 7}; do
  ok="${box[$q]}"
  task=$(awk "BEGIN {print $ok + ${talk[$q]}}")
  win=$(awk "BEGIN {print $task + 0.5}")
  shot=$(awk "BEGIN {print $win + 5}")
  end=$(awk "BEGIN {print $shot + 0.5}")
  cat > "$work/q$q.txt" <<SCRIPT
0 set-int Quest $q
0 set-int Adverts 0
$ok click Panels/InfoBox/OK
$(awk "BEGIN {print $ok + 1}") click Panels/InfoBox/OK
$(awk "BEGIN {print $ok + 2.5}") click Panels/InfoBox/OK
$task screenshot $out/q${q}_${names[$q]}_task.png
$win key l
$shot screenshot $out/q${q}_${names[$q]}_success.png
SCRIPT
  SDL_VIDEODRIVER=offscreen "$game" --headless --data-dir "$work/data$q" --scene MainScene --seed 1 \
    --script "$work/q$q.txt" --seconds "$end" > "$work/q$q.log" 2>&1 ||
    { echo "docs_screenshots: quest $q failed (see below)"; tail -20 "$work/q$q.log"; exit 1; }
  echo "quest $q: $out/q${q}_${names[$q]}_task.png, q${q}_${names[$q]}_success.png"
done
