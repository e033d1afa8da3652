#!/usr/bin/env bash
# What the game costs a child's machine, measured as a new user would: a 1280 × 720
# window under Xvfb (Mesa's software GL), the game launched afresh each run.
#
#   still:  CPU (% of one core) and resident memory of the game's process between
#           10 s and 20 s after launch, on the first still screen of SCENE;
#   play:   after a click on PLAY_CLICK at 12 s the pupil walks (W held); frames drawn
#           a second and CPU milliseconds per drawn frame between 15 s and 25 s;
#   start:  seconds from launch to the end of a one-frame run (--frames 1: start-up,
#           the first drawn frame, and the tear-down).
# Each on the whole machine and on two cores (taskset -c 0,1, LP_NUM_THREADS=2);
# medians of RUNS launches. Several builds given as GAME:GAME2:... are measured side
# by side, taking turns launch by launch, so a busy machine weighs on them alike.
#
#   bench/still_screen.sh [SCENE] [RUNS] [GAME[:GAME2...]]   (defaults: MainScene 5 build/bin/brightbell)
#   PLAY_CLICK=Panels/InfoBox/OK  the object clicked before walking (empty: none)
#   BB_MAX_FPS=N                  passed on to the game (another frame cap)
#   PHASES="still play start"     the phases measured (e.g. PHASES=still for a quick look)
#   CORES="all 0,1"               where: the whole machine and/or a taskset core list
#
# Uses the release build (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
scene=${1:-MainScene}
runs=${2:-5}
IFS=: read -r -a games <<<"${3:-build/bin/brightbell}"
click=${PLAY_CLICK-Panels/InfoBox/OK}
phases=" ${PHASES:-still play start} "
for game in "${games[@]}"; do
    [ -x "$game" ] || { echo "still_screen: $game is not built (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "still_screen: Xvfb is not installed (apt-get install xvfb)" >&2; exit 2; }
work=$(mktemp -d)
# Xvfb picks a free display itself (other runs may hold some).
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "still_screen: Xvfb did not start" >&2; exit 2; }
display=:$(head -n1 "$work/display")
export DISPLAY=$display SDL_AUDIODRIVER=dummy
tick=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/^VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null || echo 0; }
median() { [ "$1" = - ] && { echo -; return; }; printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
# Sleeps until `at` seconds after the launch time `t0` (date +%s.%N).
sleep_until() { local left; left=$(awk -v a="$2" -v t0="$1" -v now="$(date +%s.%N)" 'BEGIN {d = t0 + a - now; print (d > 0 ? d : 0)}'); sleep "$left"; }

for cores in ${CORES:-all 0,1}; do
    if [ "$cores" = all ]; then prefix=(); label="whole machine ($(nproc) cores)"; else prefix=(taskset -c "$cores" env LP_NUM_THREADS=2); label="taskset -c $cores"; fi
    declare -A still_cpu=() still_rss=() play_fps=() play_ms=() start_s=()
    for i in $(seq 1 "$runs"); do
      for g in "${!games[@]}"; do
        game=${games[$g]}
        rm -rf "$work/data"
        cpu=- rss=- fps=- ms=- st=-
        if [[ $phases == *" still "* ]]; then
        t0=$(date +%s.%N)
        "${prefix[@]}" "$game" --scene "$scene" --data-dir "$work/data" >/dev/null 2>&1 &
        pid=$!
        sleep_until "$t0" 10; c0=$(cpu_ticks $pid)
        sleep_until "$t0" 20; c1=$(cpu_ticks $pid); rss=$(rss_mb $pid)
        if ! kill $pid 2>/dev/null; then
            echo "still_screen: $game ended before 20 s on the still screen (its log: $work/data/brightbell.log)" >&2
            trap - EXIT; kill $xvfb 2>/dev/null; exit 1
        fi
        wait $pid 2>/dev/null || true
        cpu=$(awk -v d=$((c1 - c0)) -v k="$tick" 'BEGIN {printf "%.1f", d / k / 10 * 100}')
        fi
        if [[ $phases == *" play "* ]]; then
        rm -rf "$work/data"
        { [ -n "$click" ] && echo "12 click $click"; echo "12.5 hold-key w 14"; echo "15 set-text BenchMark a"; echo "25 set-text BenchMark b"; } >"$work/play.txt"
        t0=$(date +%s.%N)
        "${prefix[@]}" "$game" --scene "$scene" --data-dir "$work/data" --script "$work/play.txt" --seconds 26 --trace "$work/play.jsonl" >/dev/null 2>&1 &
        pid=$!
        sleep_until "$t0" 15; c0=$(cpu_ticks $pid)
        sleep_until "$t0" 25; c1=$(cpu_ticks $pid)
        wait $pid 2>/dev/null || true
        # Frames drawn between the two marks: the renderer's own count where it traces
        # one ("frames" events), else every frame looped (builds that drew them all).
        read -r f0 f1 t_0 t_1 < <(awk -F'"frame":' '/"BenchMark"/ {split($2, a, ","); n[++k] = a[1]; match($0, /"t":[0-9.]+/); t[k] = substr($0, RSTART + 4, RLENGTH - 4)} END {print n[1], n[2], t[1], t[2]}' "$work/play.jsonl")
        drawn=$(awk -v t0="$t_0" -v t1="$t_1" '/"kind":"frames"/ {match($0, /"t":[0-9.]+/); t = substr($0, RSTART + 4, RLENGTH - 4) + 0; match($0, /"fresh":[0-9]+/); d = substr($0, RSTART + 8, RLENGTH - 8) + 0; if (t <= t0 + 0.05) a = d; if (t <= t1 + 0.05) b = d} END {if (b > 0) print b - a; else print -1}' "$work/play.jsonl")
        [ "$drawn" -ge 0 ] 2>/dev/null || drawn=$((f1 - f0))
        span=$(awk -v a="$t_0" -v b="$t_1" 'BEGIN {print b - a}')
        fps=$(awk -v n="$drawn" -v s="$span" 'BEGIN {printf "%.1f", n / s}')
        ms=$(awk -v d=$((c1 - c0)) -v k="$tick" -v n="$drawn" 'BEGIN {printf "%.2f", (n > 0 ? d / k * 1000 / n : 0)}')
        fi
        if [[ $phases == *" start "* ]]; then
        s0=$(date +%s.%N)
        "${prefix[@]}" "$game" --scene "$scene" --data-dir "$work/data" --frames 1 >/dev/null 2>&1 || true
        st=$(awk -v a="$s0" -v b="$(date +%s.%N)" 'BEGIN {printf "%.3f", b - a}')
        fi
        still_cpu[$g]+=" $cpu"; still_rss[$g]+=" $rss"; play_fps[$g]+=" $fps"; play_ms[$g]+=" $ms"; start_s[$g]+=" $st"
        echo "$game, $label, run $i ($(cut -d' ' -f1-3 /proc/loadavg) load): still $cpu % of a core, $rss MB; playing $fps drawn frames/s, $ms ms CPU per drawn frame; start $st s"
      done
    done
    for g in "${!games[@]}"; do
        # shellcheck disable=SC2086
        echo "${games[$g]}: $scene, $label, median of $runs: still $(median ${still_cpu[$g]}) % of a core, $(median ${still_rss[$g]}) MB resident; playing $(median ${play_fps[$g]}) drawn frames/s, $(median ${play_ms[$g]}) ms CPU per drawn frame; launch to first frame (and exit) $(median ${start_s[$g]}) s"
    done
    unset still_cpu still_rss play_fps play_ms start_s
done
