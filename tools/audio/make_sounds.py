#!/usr/bin/python3
"""Makes the game's sounds: a small synthesiser writes each cue and both music loops as a WAV
file, and sox encodes them to Ogg Vorbis in assets/audio/. Deterministic: the same script
gives the same sounds. Needs python3-numpy and sox with its Vorbis format (libsox-fmt-all).

    tools/audio/make_sounds.py            # writes assets/audio/*.ogg
    tools/audio/make_sounds.py --wav DIR  # also keeps the WAV files in DIR
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 22050
ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "audio"
rng = np.random.default_rng(7)


def t_of(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def env(t, attack, decay):
    """A fast rise and an exponential fall (decay: seconds to fall by 1/e)."""
    rise = np.clip(t / max(attack, 1e-4), 0, 1)
    return rise * np.exp(-np.maximum(t - attack, 0) / decay)


def sweep(f0, f1, t, curve=1.0):
    """Phase of a tone gliding from f0 to f1 over t."""
    x = (t / t[-1]) ** curve
    f = f0 + (f1 - f0) * x
    return 2 * np.pi * np.cumsum(f) / RATE


def bell(freq, seconds, decay, bright=0.35):
    """A soft struck bell: the fundamental, an octave and an inharmonic shimmer."""
    t = t_of(seconds)
    tone = (np.sin(2 * np.pi * freq * t) + bright * np.sin(2 * np.pi * 2 * freq * t) * np.exp(-t / (decay * 0.5)) +
            0.12 * np.sin(2 * np.pi * 2.76 * freq * t) * np.exp(-t / (decay * 0.3)))
    return tone * env(t, 0.003, decay)


def pluck(freq, seconds, decay):
    """A marimba-like pluck: a sine with a quickly fading fourth partial."""
    t = t_of(seconds)
    tone = np.sin(2 * np.pi * freq * t) + 0.3 * np.sin(2 * np.pi * 4 * freq * t) * np.exp(-t / 0.02)
    return tone * env(t, 0.004, decay)


def lowpass(x, cutoff):
    """One-pole low-pass filter."""
    a = np.exp(-2 * np.pi * cutoff / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i, v in enumerate(x):
        acc = (1 - a) * v + a * acc
        y[i] = acc
    return y


def fade_out(x, seconds=0.01):
    n = min(len(x), int(seconds * RATE))
    x[-n:] *= np.linspace(1, 0, n)
    return x


def mix(length, *parts):
    """Adds (offset seconds, sound) pairs into one buffer of `length` seconds."""
    out = np.zeros(int(length * RATE))
    for at, sound in parts:
        i = int(at * RATE)
        n = min(len(sound), len(out) - i)
        out[i:i + n] += sound[:n]
    return out


def note(name):
    """Frequency of a note name such as C5 or F#4."""
    names = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9,
             "A#": 10, "B": 11}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2 ** ((names[pitch] + 12 * (octave + 1) - 69) / 12)


# --- the cues -------------------------------------------------------------------------------

def tap():
    t = t_of(0.07)
    tone = np.sin(sweep(1250, 700, t, 0.5)) * env(t, 0.002, 0.018)
    click = lowpass(rng.standard_normal(len(t)), 3000) * env(t, 0.0005, 0.004)
    return 0.5 * tone + 0.4 * click


def grab():
    t = t_of(0.11)
    return 0.55 * np.sin(sweep(280, 560, t, 0.6)) * env(t, 0.006, 0.035)


PIN_NOTES = ["C5", "D5", "E5", "G5", "A5", "C6"]


def pin(step):
    return 0.5 * fade_out(bell(note(PIN_NOTES[step]), 0.35, 0.09))


def unpin():
    t = t_of(0.16)
    return 0.38 * fade_out(np.sin(sweep(720, 380, t, 0.7)) * env(t, 0.004, 0.05))


def bump():
    t = t_of(0.12)
    thud = np.sin(sweep(150, 65, t, 0.5)) * env(t, 0.002, 0.03)
    knock = lowpass(rng.standard_normal(len(t)), 900) * env(t, 0.001, 0.012)
    return fade_out(0.7 * thud + 0.6 * knock)


def goal():
    return 0.42 * mix(0.55, (0, bell(note("G5"), 0.4, 0.12)), (0.09, bell(note("C6"), 0.46, 0.16)))


def clear():
    notes = ["C5", "E5", "G5", "C6"]
    parts = [(0.08 * i, bell(note(n), 0.8, 0.2)) for i, n in enumerate(notes)]
    parts.append((0.32, 0.6 * bell(note("E6"), 0.9, 0.3, bright=0.2)))
    parts.append((0.32, 0.5 * bell(note("G5"), 0.9, 0.3, bright=0.2)))
    return 0.32 * fade_out(mix(1.2, *parts), 0.05)


def fail():
    def wah(f0, f1, seconds):
        t = t_of(seconds)
        tone = np.sin(sweep(f0, f1, t)) + 0.25 * np.sin(2 * sweep(f0, f1, t))
        return tone * env(t, 0.01, seconds * 0.45)
    return 0.4 * fade_out(mix(0.75, (0, wah(note("E4"), note("D#4"), 0.3)),
                              (0.24, wah(note("C4"), note("A#3"), 0.5))), 0.05)


def tick():
    t = t_of(0.025)
    return 0.35 * np.sin(2 * np.pi * 1900 * t) * env(t, 0.0005, 0.004)


# --- the music loops ------------------------------------------------------------------------

def loop(beats_per_minute, bars, layers):
    """A seamless loop: every note's tail that runs past the end wraps round to the start."""
    beat = 60.0 / beats_per_minute
    length = int(bars * 4 * beat * RATE)
    out = np.zeros(length)
    for start_beat, sound in layers(beat):
        i = int(start_beat * beat * RATE) % length
        for chunk_start in range(0, len(sound), length):
            chunk = sound[chunk_start:chunk_start + length]
            j = (i + chunk_start) % length
            first = min(len(chunk), length - j)
            out[j:j + first] += chunk[:first]
            out[:len(chunk) - first] += chunk[first:]
    return out


def pad(freqs, seconds):
    t = t_of(seconds)
    tone = sum(np.sin(2 * np.pi * f * t) + 0.3 * np.sin(2 * np.pi * 2.003 * f * t) for f in freqs)
    shape = np.clip(t / 0.6, 0, 1) * np.clip((seconds - t) / 0.8, 0, 1)
    return tone * shape / len(freqs)


def title_layers(beat):
    chords = [["C4", "E4", "G4"], ["A3", "C4", "E4"], ["F3", "A3", "C4"], ["G3", "B3", "D4"]]
    melody = ["E5", "G5", "C6", "G5", "E5", "A5", "G5", "E5", "C5", "F5", "A5", "F5", "D5",
              "G5", "B5", "G5"]
    for bar, chord in enumerate(chords):
        yield bar * 4, 0.22 * pad([note(n) for n in chord], 4.4 * beat)
        yield bar * 4, 0.18 * pluck(note(chord[0][:-1] + "2"), 2 * beat, 0.5)
    for i, n in enumerate(melody):
        yield i, 0.16 * bell(note(n), 1.2, 0.25, bright=0.2)


def play_layers(beat):
    roots = ["A2", "F2", "C3", "G2"]
    arps = [["A4", "C5", "E5", "C5"], ["F4", "A4", "C5", "A4"], ["G4", "C5", "E5", "C5"],
            ["G4", "B4", "D5", "B4"]]
    for bar in range(4):
        for half in range(2):
            yield bar * 4 + half * 2, 0.26 * pluck(note(roots[bar]), 1.6 * beat, 0.35)
        for i in range(8):
            yield bar * 4 + i * 0.5, 0.12 * pluck(note(arps[bar][i % 4]), 0.6 * beat, 0.12)
        # A soft brushed shaker on the off-beats.
        for i in range(4):
            t = t_of(0.06)
            shaker = lowpass(rng.standard_normal(len(t)), 6000) * env(t, 0.003, 0.015)
            yield bar * 4 + i + 0.5, 0.05 * shaker


def music_title():
    return loop(84, 4, title_layers)


def music_play():
    return loop(100, 4, play_layers)


SOUNDS = {
    "tap": tap, "grab": grab, "unpin": unpin, "bump": bump, "goal": goal, "clear": clear,
    "fail": fail, "tick": tick, "music_title": music_title, "music_play": music_play,
}
for _step in range(len(PIN_NOTES)):
    SOUNDS[f"pin{_step + 1}"] = (lambda s: lambda: pin(s))(_step)


def write_wav(path, samples):
    peak = np.max(np.abs(samples))
    if peak > 0.98:  # never clip: scale a loud mix down
        samples = samples * (0.98 / peak)
    data = (samples * 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data.tobytes())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wav", type=pathlib.Path, help="keep the WAV files in this folder")
    parser.add_argument("--out", type=pathlib.Path, default=OUT, help="where the .ogg files go")
    args = parser.parse_args()
    if not shutil.which("sox"):
        sys.exit("make_sounds: sox is missing (Debian: sox libsox-fmt-all)")
    args.out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav_dir = args.wav or pathlib.Path(tmp)
        wav_dir.mkdir(parents=True, exist_ok=True)
        total = 0
        for name, make in SOUNDS.items():
            wav = wav_dir / f"{name}.wav"
            write_wav(wav, make())
            ogg = args.out / f"{name}.ogg"
            # Music a little lower in quality than the short effects: it is quiet and long.
            quality = "1" if name.startswith("music") else "3"
            subprocess.run(["sox", str(wav), "-C", quality, str(ogg)], check=True)
            total += ogg.stat().st_size
            print(f"{ogg.relative_to(ROOT) if ogg.is_relative_to(ROOT) else ogg}: "
                  f"{ogg.stat().st_size} bytes")
        print(f"make_sounds: {len(SOUNDS)} files, {total} bytes")


if __name__ == "__main__":
    main()
