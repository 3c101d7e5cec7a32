#!/usr/bin/env bash
# A scripted headless run of the test stage against an idle run of the same stage and length:
# bench/headless_run.sh [--callgrind] [BUILD_DIR] [RUNS]. The scripted run drags for about
# 340 s of game time (bench/test_stage_drags.script), the idle one starts the stage and leaves
# it (bench/test_stage_idle.script); --frames 20000 ends both. Both run on the same single core
# (the last one this shell may use; HEADLESS_RUN_CPU picks another), one pair first as a
# warm-up that is not counted, then RUNS alternating pairs (default 11); prints each, the
# medians of the frame loop's time and frames a second, peak memory, and the ratio of the
# medians (scripted / idle). The runs take 12-40 ms each (the game reads the loop's time to a
# tenth of a millisecond), so the wall clock still moves by a few per cent between runs; with
# --callgrind (valgrind installed) each run is also counted once under callgrind, its frame
# loop only, and the instructions and their ratio are printed:
# the same on every machine and every run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
callgrind=0
if [[ "${1:-}" == "--callgrind" ]]; then
  callgrind=1
  shift
fi
build="${1:-$root/build/release}"
runs="${2:-11}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
frames=20000
# The last core in this shell's affinity list ("0-3,8" gives 8); none when taskset is missing.
pin=()
if command -v taskset >/dev/null; then
  cpu="${HEADLESS_RUN_CPU:-$(taskset -cp $$ | sed 's/.*: //' | tr ',' '\n' | tail -1 | sed 's/.*-//')}"
  pin=(taskset -c "$cpu")
  echo "pinned to core $cpu"
fi
game=("$build/ropewrap" --headless --frames "$frames" --data-dir "$data" --assets "$root/assets"
  --stage "$root/assets/stages/test_stage.json")
declare -A times
run() {  # run KIND SCRIPT [quiet]: one run; prints its line and appends its loop time to times[KIND]
  local out line ms peak
  out="$("${pin[@]}" /usr/bin/time -f 'peak_kb=%M' "${game[@]}" --script "$2" 2>&1)"
  line="$(grep -o 'ran [0-9]* frames .* in [0-9.]* ms' <<<"$out" | tail -1)"
  ms="$(awk '{print $(NF-1)}' <<<"$line")"
  peak="$(grep -o 'peak_kb=[0-9]*' <<<"$out" | cut -d= -f2)"
  [[ "${3:-}" == quiet ]] && return
  echo "$1 run: $frames frames in $ms ms: $(rate "$ms") frames/s, peak $((peak / 1024)) MB"
  times[$1]+="$ms "
}
rate() { awk -v f="$frames" -v ms="$1" 'BEGIN {printf "%d", f * 1000 / (ms > 0 ? ms : 1)}'; }
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run scripted "$root/bench/test_stage_drags.script" quiet
run idle "$root/bench/test_stage_idle.script" quiet
for ((i = 0; i < runs; ++i)); do
  run scripted "$root/bench/test_stage_drags.script"
  run idle "$root/bench/test_stage_idle.script"
done
scripted="$(median "${times[scripted]}")"
idle="$(median "${times[idle]}")"
echo "median scripted: $scripted ms ($(rate "$scripted") frames/s)"
echo "median idle: $idle ms ($(rate "$idle") frames/s)"
awk -v s="$scripted" -v i="$idle" 'BEGIN {printf "scripted / idle: %.2f\n", s / (i > 0 ? i : 1)}'

((callgrind)) || exit 0
count() {  # count SCRIPT: instructions of the frame loop under callgrind
  local out
  out="$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --toggle-collect='rw::HeadlessHost::Run*' "${game[@]}" --script "$1" 2>&1)"
  grep -o 'Collected : [0-9]*' <<<"$out" | awk '{print $3}'
}
scriptedIr="$(count "$root/bench/test_stage_drags.script")"
idleIr="$(count "$root/bench/test_stage_idle.script")"
awk -v s="$scriptedIr" -v i="$idleIr" 'BEGIN {
  printf "instructions (callgrind, frame loop): scripted %.1f M, idle %.1f M\n", s / 1e6, i / 1e6
  printf "instructions scripted / idle: %.2f\n", s / (i > 0 ? i : 1)
}'
