#!/usr/bin/env bash
# A scripted headless run of the test stage against an idle run of the same stage and length:
# bench/headless_run.sh [--callgrind] [BUILD_DIR] [RUNS]. The scripted run drags for about
# 340 s of game time (bench/test_stage_drags.script), the idle one starts the stage and leaves
# it (bench/test_stage_idle.script); --frames 20000 ends both. Both run on the same single core
# (the last one this shell may use; HEADLESS_RUN_CPU picks another), one pair first as a
# warm-up that is not counted, then RUNS alternating pairs (default 11); prints each, the
# medians of the frame loop's time and frames a second, peak memory, the ratio of the
# medians (scripted / idle) and the median of each pair's ratio. The runs take 12-40 ms each
# (the game reads the loop's time to a tenth of a millisecond), so the wall clock still moves
# by a few per cent between runs; with --callgrind (valgrind installed) each run is also
# counted once under callgrind, its frame loop only, with its cache and branch simulation, and
# the instructions, the simulated misses and their ratios are printed: the same on every
# machine and every run. The instructions
# alone undercount the scripted run, whose frame runs far more code than the idle one's
# (instruction cache misses) and more branches that go either way; the estimated cycles
# weigh each instruction 1, each first-level instruction or data miss 12 or 10 and each
# mispredicted branch 15, a rough model of this machine that comes near its wall-clock ratio.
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
# This machine changes speed between minutes (other guests), sometimes inside one series: a
# pair's two runs are seconds apart, so the median of the pairs' own ratios shows whether the
# ratio of medians above mixed runs of both speeds.
paste -d' ' <(tr ' ' '\n' <<<"${times[scripted]}" | grep .) <(tr ' ' '\n' <<<"${times[idle]}" | grep .) |
  awk '{printf "%.4f\n", $1 / ($2 > 0 ? $2 : 1)}' | sort -n |
  awk '{r[NR] = $1} END {
    printf "pairs scripted / idle: median %.2f, from %.2f to %.2f\n", r[int((NR + 1) / 2)], r[1], r[NR] }'

((callgrind)) || exit 0
count() {  # count SCRIPT: the frame loop's events under callgrind, as "Ir ... Bim" numbers
  local out
  out="$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --cache-sim=yes --branch-sim=yes \
    --toggle-collect='rw::HeadlessHost::Run*' "${game[@]}" --script "$1" 2>&1)"
  grep -o 'Collected : [0-9 ]*' <<<"$out" | cut -d: -f2
}
scripted="$(count "$root/bench/test_stage_drags.script")"
idle="$(count "$root/bench/test_stage_idle.script")"
# Events: Ir Dr Dw I1mr D1mr D1mw ILmr DLmr DLmw Bc Bcm Bi Bim
awk -v s="$scripted" -v i="$idle" 'BEGIN {
  split(s, a, " "); split(i, b, " ")
  ca = a[1] + 12 * a[4] + 10 * (a[5] + a[6]) + 15 * (a[11] + a[13])
  cb = b[1] + 12 * b[4] + 10 * (b[5] + b[6]) + 15 * (b[11] + b[13])
  printf "instructions (callgrind, frame loop): scripted %.1f M, idle %.1f M\n", a[1] / 1e6, b[1] / 1e6
  printf "instructions scripted / idle: %.2f\n", a[1] / (b[1] > 0 ? b[1] : 1)
  printf "instruction cache misses: scripted %.2f M, idle %.2f M; data cache misses: %.2f M, %.2f M\n",
    a[4] / 1e6, b[4] / 1e6, (a[5] + a[6]) / 1e6, (b[5] + b[6]) / 1e6
  printf "mispredicted branches: scripted %.2f M, idle %.2f M\n", (a[11] + a[13]) / 1e6, (b[11] + b[13]) / 1e6
  printf "estimated cycles: scripted %.0f M, idle %.0f M, scripted / idle: %.2f\n", ca / 1e6, cb / 1e6, ca / (cb > 0 ? cb : 1)
}'
