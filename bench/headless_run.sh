#!/usr/bin/env bash
# Headless frames a second and peak memory of a scripted run of the test stage:
# bench/headless_run.sh [BUILD_DIR] [RUNS]. The script drags for about 340 s of game time;
# --frames 20000 ends the run. Prints each run and the median.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/release}"
runs="${2:-5}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fps=()
for ((i = 0; i < runs; ++i)); do
  out="$(/usr/bin/time -f 'peak_kb=%M' "$build/ropewrap" --headless --verbose --frames 20000 \
    --data-dir "$data" --assets "$root/assets" --stage "$root/assets/stages/test_stage.json" --script "$root/bench/test_stage_drags.script" 2>&1)"
  line="$(grep -o 'ran [0-9]* frames .* in [0-9]* ms' <<<"$out" | tail -1)"
  frames="$(awk '{print $2}' <<<"$line")"
  ms="$(awk '{print $(NF-1)}' <<<"$line")"
  peak="$(grep -o 'peak_kb=[0-9]*' <<<"$out" | cut -d= -f2)"
  rate=$((frames * 1000 / (ms > 0 ? ms : 1)))
  echo "run $i: $frames frames in $ms ms: $rate frames/s, peak $((peak / 1024)) MB"
  fps+=("$rate")
done
median="$(printf '%s\n' "${fps[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"
echo "median: $median frames/s"
