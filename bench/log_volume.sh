#!/usr/bin/env bash
# Bytes the log file gains in a minute of play: the test stage dragged without a pause
# (bench/test_stage_drags.script) for 3,600 frames of 1/60 s, headless, by default and with
# --verbose. bench/log_volume.sh [BUILD_DIR]. The goal: at most 20 kB by default.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for mode in default verbose; do
  rm -rf "$data/$mode"
  extra=()
  [ "$mode" = verbose ] && extra=(--verbose)
  "$build/ropewrap" --headless --frames 3600 --data-dir "$data/$mode" --assets "$root/assets" \
    --stage "$root/assets/stages/test_stage.json" --script "$root/bench/test_stage_drags.script" \
    "${extra[@]}" >/dev/null 2>&1
  bytes="$(stat -c %s "$data/$mode/ropewrap.log")"
  lines="$(wc -l <"$data/$mode/ropewrap.log")"
  echo "$mode: $bytes bytes, $lines lines in a minute of play"
done
