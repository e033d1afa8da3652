#!/usr/bin/env bash
# An installed tree runs from wherever it is copied: the game finds its scenes and its
# generated sounds beside its binary, and BB_ASSETS points it at another folder.
# Usage: copied_tree.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
fail() { echo "copied_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"  # relocated after the install
bin="$work/moved/bin/brightbell"
share="$work/moved/share/brightbell"
[ -f "$share/assets/scenes/MainScene.json" ] || fail "no scenes in the install"
ls "$share/generated/audio/"*.wav >/dev/null 2>&1 || fail "no generated sounds in the install"

"$bin" --help | grep -qxF "assets: $share/assets" || fail "the copy does not read its own assets: $("$bin" --help | tail -2)"
"$bin" --help | grep -qxF "generated: $share/generated" || fail "the copy does not read its own generated sounds"

"$bin" --headless --data-dir "$work/data" --scene MainScene --frames 3 --trace "$work/level.jsonl" >/dev/null 2>&1 \
  || fail "the level scene does not run from the copy"
grep -q '"kind":"scene","name":"MainScene"' "$work/level.jsonl" || fail "no scene event in the trace"

mkdir -p "$work/other/scenes"
echo '{"objects": [{"name": "Only"}]}' >"$work/other/scenes/Elsewhere.json"
BB_ASSETS="$work/other" "$bin" --headless --data-dir "$work/data" --scene Elsewhere --frames 3 >/dev/null 2>&1 \
  || fail "BB_ASSETS is not read"
if "$bin" --headless --data-dir "$work/data" --scene Elsewhere --frames 3 >/dev/null 2>&1; then
  fail "a scene from BB_ASSETS was found without it"
fi
echo "copied_tree: $share/assets found from the copy"
