#!/usr/bin/env bash
# Records what the game plays through stages 1 to 3 in the window (under Xvfb), with SDL's
# disk audio driver, and prints sox's statistics and a loudness line per half second; a
# spectrogram goes to OUT/spectrogram.png. Usage: tools/audio/listen.sh [GAME] [OUT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
game="${1:-$here/build/dev/ropewrap}"
out="${2:-$here/build/listen}"
rm -rf "$out"
mkdir -p "$out"
# Ads close after a second; the script closes them as a player would.
cat >"$out/services.json" <<'JSON'
{"mediation": {"initDelay": 0.1, "interstitial": {"latency": 0.1, "countdown": 1},
 "rewarded": {"latency": 0.1, "countdown": 1}, "banner": {"latency": 0.1}}}
JSON
{
  echo "wait 2"; echo "tap StartButton"; echo "wait 2"
  for n in 1 2 3; do
    cat "$here/assets/stages/stage0$n.solution"
    echo "wait 6"
    [ "$n" -lt 3 ] && printf 'tap SuccessNext\nwait 2.5\ntap AdClose\nwait 2\n'
  done
  echo "expect GameStatus ResultSuccess"; echo "quit"
} >"$out/play.script"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/sound.raw" \
  xvfb-run -a -s "-screen 0 720x1280x24" "$game" --data-dir "$out/data" \
  --services "$out/services.json" --script "$out/play.script" >"$out/game.log" 2>&1 ||
  { tail -n 20 "$out/game.log"; exit 1; }
# The mixer's device format: signed 16-bit stereo at 44.1 kHz.
raw=(-t s16 -r 44100 -c 2 "$out/sound.raw")
sox "${raw[@]}" "$out/sound.wav"
sox "$out/sound.wav" -n stat 2>&1 | grep -E "Length|Maximum amplitude|RMS +amplitude"
sox "$out/sound.wav" -n remix 1 spectrogram -x 1600 -y 400 -z 90 -o "$out/spectrogram.png"
# Half-second RMS levels: the music's bed, the cues above it, the dips under the ads.
sox "$out/sound.wav" -t s16 -c 1 - remix 1 | /usr/bin/python3 -c '
import array, sys
a = array.array("h"); a.frombytes(sys.stdin.buffer.read())
step = 22050
for i in range(0, len(a), step):
    part = a[i:i + step]
    rms = (sum(x * x for x in part) / max(1, len(part))) ** 0.5
    print(f"{i / 44100:5.1f} s {int(rms):6d} " + "#" * int(rms / 150))
'
echo "listen: $out/sound.wav, $out/spectrogram.png"
