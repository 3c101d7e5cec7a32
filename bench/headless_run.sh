#!/usr/bin/env bash
# A scripted headless run of the test stage against an idle run of the same stage and length:
# bench/headless_run.sh [BUILD_DIR] [RUNS]. The scripted run drags for about 340 s of game
# time (bench/test_stage_drags.script), the idle one starts the stage and leaves it
# (bench/test_stage_idle.script); --frames 20000 ends both. The runs alternate; prints each,
# the medians of the frame loop's time and frames a second, peak memory, and the ratio of the
# medians (scripted / idle).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-7}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
frames=20000
declare -A times
run() {  # run KIND SCRIPT: one run; prints its line and appends its loop time to times[KIND]
  local out line ms peak
  out="$(/usr/bin/time -f 'peak_kb=%M' "$build/ropewrap" --headless --frames "$frames" \
    --data-dir "$data" --assets "$root/assets" --stage "$root/assets/stages/test_stage.json" \
    --script "$2" 2>&1)"
  line="$(grep -o 'ran [0-9]* frames .* in [0-9]* ms' <<<"$out" | tail -1)"
  ms="$(awk '{print $(NF-1)}' <<<"$line")"
  peak="$(grep -o 'peak_kb=[0-9]*' <<<"$out" | cut -d= -f2)"
  echo "$1 run: $frames frames in $ms ms: $((frames * 1000 / (ms > 0 ? ms : 1))) frames/s, peak $((peak / 1024)) MB"
  times[$1]+="$ms "
}
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for ((i = 0; i < runs; ++i)); do
  run scripted "$root/bench/test_stage_drags.script"
  run idle "$root/bench/test_stage_idle.script"
done
scripted="$(median "${times[scripted]}")"
idle="$(median "${times[idle]}")"
echo "median scripted: $scripted ms ($((frames * 1000 / (scripted > 0 ? scripted : 1))) frames/s)"
echo "median idle: $idle ms ($((frames * 1000 / (idle > 0 ? idle : 1))) frames/s)"
awk -v s="$scripted" -v i="$idle" 'BEGIN {printf "scripted / idle: %.2f\n", s / (i > 0 ? i : 1)}'
