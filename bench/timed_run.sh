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
#
#   PLAY=1 QUEST=all bench/timed_run.sh MainScene 20 3   each level in play
#
# Without PLAY every level is timed behind its task box (nobody presses OK), as in
# earlier figures. PLAY=1 plays the level's winning input script (tests/world/scripts,
# seed 1, as the playthrough tests do: OK pressed, the pupil walked, the task done) and
# times only the frames after the task box's OK, for SECONDS from that press; it also
# prints the slowest whole second after it, and warns when a press of the script found
# nothing on screen (the run fell behind its script).
# Uses the release build (cmake --preset release && cmake --build build). Prefix with
# `taskset -c 0,1 env LP_NUM_THREADS=2` to see a two-core machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-MainScene}
seconds=${2:-10}
runs=${3:-5}
game=${GAME:-build/bin/brightbell}
quests=${QUEST:-}
play=${PLAY:-0}
[ "$quests" = all ] && quests="0 1 2 3 4 5 6 7"
[[ "$play" =~ ^[01]$ ]] || { echo "timed_run: PLAY must be 0 or 1, not \"$play\"" >&2; exit 2; }
[ "$play" = 1 ] && [ -z "$quests" ] && { echo "timed_run: PLAY=1 plays a level: name it with QUEST" >&2; exit 2; }
[ -x "$game" ] || { echo "timed_run: $game is not built (cmake --preset release && cmake --build build)" >&2; exit 2; }
# The winning input script of level $1 (empty when there is none).
playScript() {
    local names=(q0_books q1_lab q2_quiz q3_rooms q4_chairs q5_count q6_throw race) f
    [ "$1" -lt "${#names[@]}" ] || return 0
    f=tests/world/scripts/${names[$1]}_win.txt
    [ -f "$f" ] && echo "$f"
    return 0
}
for q in $quests; do
    [[ "$q" =~ ^[0-9]+$ ]] || { echo "timed_run: QUEST must be level numbers or \"all\", not \"$q\"" >&2; exit 2; }
    [ "$play" = 1 ] && [ -z "$(playScript "$q")" ] && { echo "timed_run: no winning script for quest $q to play" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
load() { cut -d' ' -f1 /proc/loadavg; }
table=()
# A number field of one trace line: field NAME LINE.
field() { sed -E "s/.*\"$1\":([0-9.eE+-]+).*/\1/" <<<"$2"; }
# One level (or the scene as it opens, for an empty $1): $runs runs, their medians.
timeLevel() {
    local q=$1 label=$scene fps=() mb=() loads=() slow=() script=() length=$seconds okAt=0
    if [ -n "$q" ]; then
        label="$scene quest $q"
        printf '0 set-int Quest %s\n0 set-int Adverts 0\n' "$q" >"$work/level.txt"
        script=(--script "$work/level.txt")
    fi
    if [ "$play" = 1 ]; then
        local played; played=$(playScript "$q")
        label="$scene quest $q in play"
        script=(--script "$played" --seed 1)
        okAt=$(awk '$2 == "click" && $3 == "Panels/InfoBox/OK" {print $1; exit}' "$played")
        [ -n "$okAt" ] || { echo "timed_run: $played never presses the task box's OK" >&2; exit 2; }
        length=$(awk -v a="$okAt" -v s="$seconds" 'BEGIN {print a + s}')
    fi
    for i in $(seq 1 "$runs"); do
        rm -rf "$work/data"
        local before; before=$(load)
        BB_MAX_FPS=0 BB_HOLD_STILL=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$game" --scene "$scene" --seconds "$length" \
            --data-dir "$work/data" --trace "$work/trace.jsonl" "${script[@]}" >/dev/null 2>&1 ||
            { echo "timed_run: the game failed (see $work/data/brightbell.log)" >&2; trap - EXIT; exit 1; }
        local quit; quit=$(grep '"kind":"quit"' "$work/trace.jsonl" | tail -1)
        local f m extra=""
        m=$(awk -v k="$(field peakResidentKb "$quit")" 'BEGIN {printf "%.1f", k / 1024}')
        if [ "$play" = 1 ]; then
            # From the frame the OK press went in to the end; and each whole second after it.
            local ok; ok=$(grep '"kind":"action"' "$work/trace.jsonl" | grep -F '"args":["Panels/InfoBox/OK"]' | head -1)
            f=$(awk -v n="$(field frames "$quit")" -v s="$(field wallSeconds "$quit")" -v n0="$(field frame "$ok")" \
                -v s0="$(field t "$ok")" 'BEGIN {printf "%.1f", (n - n0) / (s - s0)}')
            local w
            w=$(grep '"kind":"frames"' "$work/trace.jsonl" | sed -E 's/.*"frame":([0-9]+).*"t":([0-9.eE+-]+).*/\1 \2/' |
                awk -v s0="$(field t "$ok")" '$2 >= s0 { if (have) { r = ($1 - f) / ($2 - t); if (!low || r < min) { min = r; low = 1 } }
                    f = $1; t = $2; have = 1 } END {printf "%.1f", low ? min : 0}')
            slow+=("$w")
            extra=", slowest second $w fps"
            grep -q '"kind":"ui_click".*InfoBox/OK' "$work/trace.jsonl" ||
                extra+=" (the task box's OK was not clicked: this run never played)"
            # (the race's script presses OK until the box is gone: those are not counted)
            local missed
            missed=$(grep '"text":"script line [0-9]*: .*is not on screen' "$work/trace.jsonl" | grep -vc 'InfoBox/OK' || true)
            [ "$missed" = 0 ] || extra+=" ($missed of the script's presses found nothing on screen)"
        else
            f=$(awk -v n="$(field frames "$quit")" -v s="$(field wallSeconds "$quit")" 'BEGIN {printf "%.1f", n / s}')
        fi
        echo "$label run $i: $f fps$extra, $m MB resident at most (load $before)"
        fps+=("$f") mb+=("$m") loads+=("$before" "$(load)")
    done
    local line
    line="$(median "${fps[@]}") fps, $(median "${mb[@]}") MB, load $(median "${loads[@]}")"
    if [ "$play" = 1 ]; then
        echo "$label, $runs runs of $seconds s after the OK press on $(nproc) cores ($(taskset -pc $$ 2>/dev/null | sed 's/.*: //') usable): median $line, slowest second $(median "${slow[@]}") fps"
        table+=("| ${q:--} | $(median "${fps[@]}") | $(median "${slow[@]}") | $(median "${mb[@]}") | $(median "${loads[@]}") |")
    else
        echo "$label, $runs runs of $seconds s on $(nproc) cores ($(taskset -pc $$ 2>/dev/null | sed 's/.*: //') usable): median $line"
        table+=("| ${q:--} | $(median "${fps[@]}") | $(median "${mb[@]}") | $(median "${loads[@]}") |")
    fi
}
if [ -z "$quests" ]; then
    timeLevel ""
else
    for q in $quests; do timeLevel "$q"; done
    echo
    if [ "$play" = 1 ]; then
        echo "| quest | fps in play (median) | slowest second (median) | resident MB (median of peaks) | load average |"
        echo "|---|---|---|---|---|"
    else
        echo "| quest | fps (median) | resident MB (median of peaks) | load average |"
        echo "|---|---|---|---|"
    fi
    printf '%s\n' "${table[@]}"
fi
