#!/usr/bin/env python3
"""Records a play in the real window and replays it headless: both must end alike.

The game runs a stage file (--stage, --level) under a private Xvfb display with --record; the
mouse drags the hand about the floor and up, and lets go. Closing the
window writes the recording with its end note; `ropewrap --replay` then plays it headless from
the first frame of play and must end with the same rope and the hand within its tolerance, as
the window's own last state snapshot says too.

  record_replay.py --game BIN --store-reader BIN --assets DIR --stage FILE --level N --out DIR
"""

import argparse
import math
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import play_window  # noqa: E402
import xwindow  # noqa: E402

# From the hand: down and right towards the floor, back along it, up and across, a still
# moment, the release, a still moment. World units, as in a script.
PATH = ["drag 2.7 -4.7 0.7", "drag 0.8 -4.1 0.5", "drag -1.2 -1.6 0.8", "drag -1.8 -2.6 0.4",
        "wait 0.3", "up", "wait 0.4"]


def end_note(recording):
    with open(recording) as f:
        for line in f:
            m = re.match(r"# ended: hand (\S+) (\S+); rope (.*)$", line.strip())
            if m:
                return (float(m.group(1)), float(m.group(2))), [n.strip() for n in
                                                                m.group(3).split(",")]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ("--game", "--store-reader", "--assets", "--stage", "--out"):
        parser.add_argument(name, required=True)
    parser.add_argument("--level", type=int, required=True)
    args = parser.parse_args()
    args.game, args.store_reader, args.assets, args.stage = (
        os.path.abspath(p) for p in (args.game, args.store_reader, args.assets, args.stage))
    args.size = play_window.GAME_WINDOW
    out = play_window.fresh_output(args.out)
    if out is None:
        return 1
    recording = os.path.join(out, "recorded.script")

    def play(display, players):
        player = play_window.Player(args, display, out, os.path.join(out, "data"))
        players.append(player)
        player.extra_args = ["--stage", args.stage, "--level", str(args.level),
                             "--record", recording]
        player.launch()
        player.wait("title", 30, player.title_ready)
        player.press("StartButton")
        state = player.wait_play(args.level)
        hand = state["hand"]
        player.step = "the recorded play"
        player.play_script([f"down {hand[0]} {hand[1]}"] + PATH)
        window_state = player.wait("the hand let go", 5, lambda s: s["GameStatus"] != "None")
        player.shot("recorded-play")
        player.close_window()

        note = end_note(recording)
        if note is None:
            raise play_window.StepFailed(f"{recording} has no end note")
        (x, y), rope = note
        # The recording ends where the window's last snapshot says the play was.
        if window_state["rope"] != rope or math.dist(window_state["hand"], (x, y)) > 1e-3:
            raise play_window.StepFailed(
                f"the end note (hand {x} {y}, rope {rope}) is not the window's last state "
                f"(hand {window_state['hand']}, rope {window_state['rope']})")
        replay = subprocess.run(
            [args.game, "--replay", recording, "--stage", args.stage, "--assets", args.assets,
             "--data-dir", os.path.join(out, "replay-data")],
            env=play_window.game_environment(display.name), capture_output=True, text=True,
            timeout=120)
        print("e2e: " + replay.stdout.strip())
        if replay.returncode != 0:
            print(replay.stderr[-2000:])
            raise play_window.StepFailed("the headless replay does not end as the window did")
        print(f"e2e: recorded in the window and replayed headless alike: hand {x} {y}, "
              f"rope {', '.join(rope)}")

    return play_window.on_private_display(play_window.GAME_WINDOW, out,
                                          "recording and replaying", play)

if __name__ == "__main__":
    sys.exit(main())
