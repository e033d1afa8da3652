#!/usr/bin/env bash
# Pictures of the front end's scenes into docs/screenshots/ (headless, offscreen).
# Usage: tools/scenes/screenshots.sh [path/to/brightbell]   (default build/bin/brightbell)
set -euo pipefail
game="${1:-build/bin/brightbell}"
out=docs/screenshots
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shot() {  # shot NAME SCENE SECONDS SCRIPT-LINES...
    local name="$1" scene="$2" secs="$3"
    shift 3
    printf '%s\n' "$@" > "$work/$name.txt"
    rm -rf "$work/data"
    "$game" --headless --data-dir "$work/data" --seed 1 --scene "$scene" --seconds "$secs" \
        --script "$work/$name.txt" >/dev/null 2>&1
}
shot logo Logo 2.5 "2 screenshot $out/logo.png"
shot privacy MainMenu 9 "8.5 screenshot $out/menu-privacy.png"
shot menu MainMenu 16 "8.5 click LoadingCanvas/Privacy/Accept" "10 screenshot $out/menu-loading.png" \
    "15 screenshot $out/menu.png"
shot modes MainMenu 17 "8.5 click LoadingCanvas/Privacy/Accept" "14.5 click MainCanvas/Modes" \
    "15.5 screenshot $out/menu-modes.png"
shot gate MainMenu 17 "8.5 click LoadingCanvas/Privacy/Accept" "14.5 click MainCanvas/Parents" \
    "15.5 screenshot $out/parent-gate.png"
shot map CrazyLevelScene 2 "0 set-int SavedQuest 3" "0 set-int Quest 3" "1.5 screenshot $out/level-map.png"
shot loading Loading 0.2 "0.01 screenshot $out/loading.png"
shot classes "Class Selection" 3 "0 set-int Tutorial 0" "0 set-int TotalScore 450" "2 screenshot $out/class-selection.png"
shot bus "Class Selection" 15 "0 set-int Tutorial 1" "2.5 screenshot $out/class-selection-bus.png" \
    "6.5 screenshot $out/class-selection-pupils.png" "10.5 screenshot $out/class-selection-door.png" \
    "11 tap-object Env/School/MainDoor" "11.5 tap-object Env/School/MainDoor" \
    "14.5 screenshot $out/class-selection-board.png"
shot clips ClipViewer 1.5 "1 screenshot $out/clip-viewer.png"
shot showroom Showroom 3 "0 set-int TotalScore 1800" "1 click MainCanvas/Next" "2.5 screenshot $out/showroom.png"
shot story CutScene 4 "3.5 screenshot $out/story.png"
shot advideo Showroom 5 "0 set-int TotalScore 100" "1 click MainCanvas/Next" "2 click MainCanvas/Buy" \
    "3 click NotEnoughDialog/Panel/Watch" "4 screenshot $out/ad-video.png"
shot adcard MainMenu 17 "8.5 click LoadingCanvas/Privacy/Accept" "14.5 click MainCanvas/Play" \
    "15.5 screenshot $out/ad-interstitial.png"
ls -1 "$out"
