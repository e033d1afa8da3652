#!/usr/bin/env bash
# Resident memory of the drawn game: where its pages are, and its high mark over whole
# levels.
#
#   bench/memory_run.sh map [QUEST] [AT]     one level drawn at 1280 × 720; at AT seconds
#                                           (default 7) /proc/PID/smaps summed by kind of
#                                           mapping (Rss, Pss, anonymous, MB) and the
#                                           largest mappings
#   bench/memory_run.sh play [RUNS]          each winning playthrough of quests 0 to 7
#                                           (tests/world/scripts/*_win.txt) drawn in a
#                                           window, frame by frame at 1/60 s as the
#                                           headless tests play it: the median of the
#                                           peak resident MB per level (QUEST="1 2":
#                                           only those)
#   bench/memory_run.sh first [RUNS]         a player's first run from the logo (the intro
#                                           film, the menu, level 0: the frontend's
#                                           first_run.txt without its return to the menu),
#                                           frame by frame at 1/60 s: the peak resident MB
#                                           and the resident MB in level 0 at its end
#   bench/memory_run.sh size                 what an install takes: the binary and every
#                                           file it reads at run time
#
# The runs draw on SDL's offscreen driver with sound on its dummy device (so voices
# are decoded as on a player's machine). Uses the release build (cmake --preset
# release && cmake --build --preset release); GAME=path measures another build.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/bin/brightbell}
[ -x "$game" ] || { echo "memory_run: $game is not built (cmake --preset release && cmake --build --preset release)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
gameEnv=(env BB_MAX_FPS=0 BB_HOLD_STILL=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
run() {  # extra arguments of the game; the rest of the environment as a timed run
    "${gameEnv[@]}" "$game" --data-dir "$work/data" "$@"
}

# Sums smaps by kind: Mesa's (LLVM, the driver and its GL/EGL dispatch), the heap,
# other anonymous mappings, this binary, the other shared libraries.
summarise() {
    awk -v self="$(readlink -f "$game")" '
        /^[0-9a-f]+-[0-9a-f]+ / {
            name = (NF >= 6) ? $6 : "[anon]"
            if (name == self) kind = "the game binary"
            else if (name ~ /libLLVM/) kind = "libLLVM (Mesa llvmpipe)"
            else if (name ~ /dri\/|libGLdispatch|libEGL|libGLES|libglapi|libgbm|libz3|libdrm|libepoxy/) kind = "Mesa driver + GL/EGL dispatch"
            else if (name == "[heap]") kind = "heap (main arena)"
            else if (name ~ /^\[(anon|stack)/ || name !~ /^\//) kind = "other anonymous (large blocks, arenas, stacks)"
            else kind = "other shared libraries and files"
            lib[name] = kind
            next
        }
        /^Rss:/ { rss[kind] += $2; byName[name] += $2 }
        /^Pss:/ { pss[kind] += $2 }
        /^Anonymous:/ { anon[kind] += $2 }
        END {
            printf "| mapping kind | Rss MB | Pss MB | of it anonymous MB |\n|---|---|---|---|\n"
            n = split("libLLVM (Mesa llvmpipe)|Mesa driver + GL/EGL dispatch|heap (main arena)|other anonymous (large blocks, arenas, stacks)|the game binary|other shared libraries and files", order, "|")
            for (i = 1; i <= n; ++i) {
                k = order[i]
                printf "| %s | %.1f | %.1f | %.1f |\n", k, rss[k] / 1024, pss[k] / 1024, anon[k] / 1024
                t += rss[k]; tp += pss[k]; ta += anon[k]
            }
            printf "| total | %.1f | %.1f | %.1f |\n", t / 1024, tp / 1024, ta / 1024
            print ""
            for (n in byName) if (byName[n] >= 512) printf "%7.1f MB %s\n", byName[n] / 1024, n | "sort -rn"
        }' "$1"
}

mode=${1:-play}
case "$mode" in
map)
    q=${2:-1} at=${3:-7}
    printf '0 set-int Quest %s\n0 set-int Adverts 0\n' "$q" >"$work/level.txt"
    (exec "${gameEnv[@]}" "$game" --data-dir "$work/data" --scene MainScene --seconds $((at + 2)) \
        --script "$work/level.txt" >/dev/null 2>&1) &
    pid=$!
    sleep "$at"
    cp "/proc/$pid/smaps" "$work/smaps"
    grep -E '^(VmRSS|VmHWM|RssAnon|RssFile|Threads)' "/proc/$pid/status" | tr -s ' \t' ' '
    wait "$pid" || true
    echo
    echo "MainScene quest $q, $at s into the run, $(nproc) cores:"
    summarise "$work/smaps"
    ;;
play)
    runs=${2:-3}
    table=()
    for script in tests/world/scripts/q[0-6]_*_win.txt tests/world/scripts/race_win.txt; do
        q=$(grep -m1 -oE 'set-int Quest [0-9]+' "$script" | awk '{print $3}')
        [ -z "${QUEST:-}" ] || [ "$QUEST" = all ] || [[ " $QUEST " == *" $q "* ]] || continue
        # Each script's last action, and a few seconds for its panel.
        last=$(grep -vE '^\s*(#|$)' "$script" | awk '{print $1}' | sort -n | tail -1)
        seconds=$(awk -v t="$last" 'BEGIN {printf "%d", t + 4}')
        mb=()
        for i in $(seq 1 "$runs"); do
            rm -rf "$work/data"
            run --scene MainScene --seed 1 --dt 0.0166666667 --seconds "$seconds" --script "$script" \
                --trace "$work/trace.jsonl" >/dev/null 2>&1 ||
                { echo "memory_run: the game failed on $script" >&2; exit 1; }
            k=$(grep '"kind":"quit"' "$work/trace.jsonl" | tail -1 | sed -E 's/.*"peakResidentKb":([0-9]+).*/\1/')
            mb+=("$(awk -v k="$k" 'BEGIN {printf "%.1f", k / 1024}')")
        done
        # The last run's level ended on its success panel (as the headless test sees it).
        won=$(grep -q '"kind":"log".*"text":"Success"' "$work/trace.jsonl" && echo won || echo "NOT won")
        echo "quest $q ($(basename "$script"), $seconds s, $won): peak resident ${mb[*]} MB"
        table+=("| $q | $(median "${mb[@]}") |")
    done
    echo
    echo "drawn playthroughs, $runs runs each, $(nproc) cores:"
    echo "| quest | peak resident MB (median) |"
    echo "|---|---|"
    printf '%s\n' "${table[@]}"
    ;;
first)
    runs=${2:-3}
    grep -v 'load MainMenu' tests/frontend/scripts/first_run.txt >"$work/first.txt"
    peaks=() ends=()
    for i in $(seq 1 "$runs"); do
        rm -rf "$work/data"
        (exec "${gameEnv[@]}" "$game" --data-dir "$work/data" --seed 1 --dt 0.0166666667 --seconds 30 \
            --script "$work/first.txt" --trace "$work/trace.jsonl" >/dev/null 2>&1) &
        pid=$!
        # Sampled four times a second; the level's figure is the highest of the last
        # second's samples (the very last may already be the game closing down).
        samples=(0)
        while kill -0 "$pid" 2>/dev/null; do
            r=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            [ -z "$r" ] || samples+=("$r")
            sleep 0.25
        done
        last=$(printf '%s\n' "${samples[@]: -4}" | sort -n | tail -1)
        wait "$pid" || { echo "memory_run: the game failed on the first run" >&2; exit 1; }
        grep -q '"kind":"scene".*MainScene' "$work/trace.jsonl" || echo "memory_run: run $i never reached the level" >&2
        k=$(grep '"kind":"quit"' "$work/trace.jsonl" | tail -1 | sed -E 's/.*"peakResidentKb":([0-9]+).*/\1/')
        peaks+=("$(awk -v k="$k" 'BEGIN {printf "%.1f", k / 1024}')")
        ends+=("$(awk -v k="$last" 'BEGIN {printf "%.1f", k / 1024}')")
        echo "first run $i: peak resident ${peaks[-1]} MB, in level 0 at the end ${ends[-1]} MB"
    done
    echo "first runs from the logo, $runs runs, $(nproc) cores: median peak $(median "${peaks[@]}") MB," \
         "in level 0 $(median "${ends[@]}") MB"
    ;;
size)
    cmake --install build --prefix "$work/prefix" >/dev/null
    strip -o "$work/stripped" "$work/prefix/bin/brightbell"
    du -b --apparent-size -s "$work/prefix/bin/brightbell" "$work/prefix/share/brightbell/assets" \
        "$work/prefix/share/brightbell/generated" | sed "s|$work/prefix/||"
    echo "total installed: $(du -b --apparent-size -s "$work/prefix" | awk '{printf "%.1f MB", $1 / 1048576}')" \
         "(on disk: $(du -s -k "$work/prefix" | awk '{printf "%.1f MB", $1 / 1024}'); the binary stripped:" \
         "$(stat -c %s "$work/stripped" | awk '{printf "%.1f MB", $1 / 1048576}'))"
    echo "the fonts it reads (Debian's fonts-andika, fonts-dejavu-core):"
    "$game" --help >/dev/null
    du -b -c /usr/share/fonts/truetype/andika/Andika-Regular.ttf /usr/share/fonts/truetype/andika/Andika-Bold.ttf \
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf 2>/dev/null | tail -1
    ;;
*)
    echo "memory_run: map [QUEST] [AT] | play [RUNS] | first [RUNS] | size" >&2
    exit 2
    ;;
esac
