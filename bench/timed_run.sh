#!/usr/bin/env bash
# A timed run of the game itself: every frame drawn at 1280 × 720 (a window on the
# offscreen video driver; --headless would skip the frames nobody looks at), paced by
# the real clock but not capped and with still frames drawn too (BB_MAX_FPS=0
# BB_HOLD_STILL=0: what a frame costs, not what a player's machine spends; for that see
# bench/still_screen.sh), with sound on SDL's null device. Prints each run's frames per
# second, resident high mark and the machine's load, then their medians.
#
#   bench/timed_run.sh [SCENE] [SECONDS] [RUNS]      (defaults: MainScene 10 5)
#   QUEST=3 bench/timed_run.sh                       the level scene on school level 3
#   QUEST=all bench/timed_run.sh MainScene 8 3       levels 0 to 7 in turn, and a table
#
# QUEST=N (or a list, "1 3 7") stores "Quest" = N (and "Adverts" = 0, so that no
# advert card covers the level) at the start of each run, as the front end leaves it
# before it opens the level scene. GAME=path times another build of the game.
# Uses the release build (cmake --preset release && cmake --build build). Prefix with
# `taskset -c 0,1 env LP_NUM_THREADS=2` to see a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-MainScene}
seconds=${2:-10}
runs=${3:-5}
game=${GAME:-build/bin/brightbell}
quests=${QUEST:-}
[ "$quests" = all ] && quests="0 1 2 3 4 5 6 7"
[ -x "$game" ] || { echo "timed_run: $game is not built (cmake --preset release && cmake --build build)" >&2; exit 2; }
for q in $quests; do
    [[ "$q" =~ ^[0-9]+$ ]] || { echo "timed_run: QUEST must be level numbers or \"all\", not \"$q\"" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
load() { cut -d' ' -f1 /proc/loadavg; }
table=()
# One level (or the scene as it opens, for an empty $1): $runs runs, their medians.
timeLevel() {
    local q=$1 label=$scene fps=() mb=() loads=() script=()
    if [ -n "$q" ]; then
        label="$scene quest $q"
        printf '0 set-int Quest %s\n0 set-int Adverts 0\n' "$q" >"$work/level.txt"
        script=(--script "$work/level.txt")
    fi
    for i in $(seq 1 "$runs"); do
        rm -rf "$work/data"
        local before; before=$(load)
        BB_MAX_FPS=0 BB_HOLD_STILL=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --scene "$scene" --seconds "$seconds" \
            --data-dir "$work/data" --trace "$work/trace.jsonl" "${script[@]}" >/dev/null 2>&1 ||
            { echo "timed_run: the game failed (see $work/data/brightbell.log)" >&2; trap - EXIT; exit 1; }
        local quit; quit=$(grep '"kind":"quit"' "$work/trace.jsonl" | tail -1)
        field() { sed -E "s/.*\"$1\":([0-9.eE+-]+).*/\1/" <<<"$quit"; }
        local f m
        f=$(awk -v n="$(field frames)" -v s="$(field wallSeconds)" 'BEGIN {printf "%.1f", n / s}')
        m=$(awk -v k="$(field peakResidentKb)" 'BEGIN {printf "%.1f", k / 1024}')
        echo "$label run $i: $f fps, $m MB resident at most (load $before)"
        fps+=("$f") mb+=("$m") loads+=("$before" "$(load)")
    done
    local line
    line="$(median "${fps[@]}") fps, $(median "${mb[@]}") MB, load $(median "${loads[@]}")"
    echo "$label, $runs runs of $seconds s on $(nproc) cores ($(taskset -pc $$ 2>/dev/null | sed 's/.*: //') usable): median $line"
    table+=("| ${q:--} | $(median "${fps[@]}") | $(median "${mb[@]}") | $(median "${loads[@]}") |")
}
if [ -z "$quests" ]; then
    timeLevel ""
else
    for q in $quests; do timeLevel "$q"; done
    echo
    echo "| quest | fps (median) | resident MB (median of peaks) | load average |"
    echo "|---|---|---|---|"
    printf '%s\n' "${table[@]}"
fi
