#!/usr/bin/env bash
# Fuzzes one target for some minutes: fuzz/run.sh TARGET [MINUTES] (default 5).
# Targets: scene_file input_script command_line settings_open. New inputs go to
# build/fuzz/corpus/TARGET; a crash is written to build/fuzz/crashes/TARGET/ (copy it
# into fuzz/regressions/TARGET/ once it is fixed, so the tests run it for good).
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:?usage: fuzz/run.sh TARGET [MINUTES]  (scene_file input_script command_line settings_open)}"
minutes="${2:-5}"
out=build/fuzz
bash fuzz/build.sh "$out"
mkdir -p "$out/corpus/$target" "$out/crashes/$target"
exec "$out/fuzz_$target" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
  -artifact_prefix="$out/crashes/$target/" "$out/corpus/$target" "fuzz/corpus/$target" "fuzz/regressions/$target"
