#!/usr/bin/env python3
"""Window start-up: the game started in a window under Xvfb, timed from the start of the
process to its first frame (the state file's first write, at the end of that frame) and to the
title taking a tap (the state shows the title with its start button enabled), with the local
services' start-up delay at 0. The anchor, in the same run: a bare SDL window that presents one
frame (bench/window_anchor.cpp). Medians of RUNS runs of each.

    xvfb-run -a -s "-screen 0 720x1280x24" bench/window_startup.py [BUILD_DIR] [RUNS]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def game_run(build, scratch):
    state = os.path.join(scratch, "state.json")
    services = os.path.join(scratch, "services.json")
    with open(services, "w") as f:
        json.dump({"mediation": {"initDelay": 0}, "remoteConfig": {"fetchLatency": 0}}, f)
    if os.path.exists(state):
        os.remove(state)
    began = time.monotonic()
    game = subprocess.Popen(
        [os.path.join(build, "ropewrap"), "--data-dir", os.path.join(scratch, "data"),
         "--assets", os.path.join(ROOT, "assets"), "--services", services,
         "--state-file", state],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = tappable = None
    try:
        while time.monotonic() - began < 20 and game.poll() is None:
            if first is None and os.path.exists(state):
                first = time.monotonic() - began
            if first is not None:
                try:
                    with open(state) as f:
                        s = json.load(f)
                except (OSError, ValueError):
                    s = {}
                start = [b for b in s.get("buttons", []) if b.get("name") == "StartButton"]
                if s.get("screens", {}).get("title") and start and start[0].get("enabled"):
                    tappable = time.monotonic() - began
                    break
            time.sleep(0.002)
    finally:
        game.kill()
        game.wait()
    return first, tappable


def anchor_run(build):
    began = time.monotonic()
    subprocess.run([os.path.join(build, "ropewrap_window_anchor")], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.monotonic() - began


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    firsts, taps, anchors = [], [], []
    with tempfile.TemporaryDirectory() as scratch:
        for i in range(runs):
            anchors.append(anchor_run(build))
            first, tap = game_run(build, scratch)
            if first is None or tap is None:
                sys.exit(f"run {i}: the game showed no {'frame' if first is None else 'tappable title'}")
            firsts.append(first)
            taps.append(tap)
            print(f"run {i}: first frame {first * 1000:.0f} ms, title tappable {tap * 1000:.0f} ms, "
                  f"bare SDL window with one present {anchors[-1] * 1000:.0f} ms")
    print(f"median: first frame {statistics.median(firsts) * 1000:.0f} ms, "
          f"title tappable {statistics.median(taps) * 1000:.0f} ms, "
          f"bare SDL window {statistics.median(anchors) * 1000:.0f} ms")


if __name__ == "__main__":
    main()
