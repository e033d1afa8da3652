#!/usr/bin/env bash
# A timed run of the game itself: every frame drawn at 1280 × 720 (a window on the
# offscreen video driver; --headless would skip the frames nobody looks at), paced by
# the real clock but not capped and with still frames drawn too (BB_MAX_FPS=0
# BB_HOLD_STILL=0: what a frame costs, not what a player's machine spends; for that see
# bench/still_screen.sh), with sound on SDL's null device. Prints each run's frames per second
# and resident high mark, then their medians.
#
#   bench/timed_run.sh [SCENE] [SECONDS] [RUNS]      (defaults: MainScene 10 5)
#
# Uses the release build (cmake --preset release && cmake --build build). Prefix with
# `taskset -c 0,1 env LP_NUM_THREADS=2` to see a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-MainScene}
seconds=${2:-10}
runs=${3:-5}
game=build/bin/brightbell
[ -x "$game" ] || { echo "timed_run: $game is not built (cmake --preset release && cmake --build build)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fps=() mb=()
for i in $(seq 1 "$runs"); do
    BB_MAX_FPS=0 BB_HOLD_STILL=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --scene "$scene" --seconds "$seconds" \
        --data-dir "$work/data" --trace "$work/trace.jsonl" >/dev/null 2>&1 ||
        { echo "timed_run: the game failed (see $work/data/brightbell.log)" >&2; trap - EXIT; exit 1; }
    quit=$(grep '"kind":"quit"' "$work/trace.jsonl" | tail -1)
    field() { sed -E "s/.*\"$1\":([0-9.eE+-]+).*/\1/" <<<"$quit"; }
    f=$(awk -v n="$(field frames)" -v s="$(field wallSeconds)" 'BEGIN {printf "%.1f", n / s}')
    m=$(awk -v k="$(field peakResidentKb)" 'BEGIN {printf "%.1f", k / 1024}')
    echo "run $i: $f fps, $m MB resident at most"
    fps+=("$f") mb+=("$m")
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
echo "$scene, $runs runs of $seconds s on $(nproc) cores: median $(median "${fps[@]}") fps, $(median "${mb[@]}") MB"
