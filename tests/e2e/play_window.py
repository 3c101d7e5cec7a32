#!/usr/bin/env python3
"""Plays the built game in a real window as a player would, from outside the process.

A private Xvfb display, a fresh data directory, xdotool presses at window coordinates. Every
step waits on the game's state file (--state-file) with a timeout; a step that times out fails
the run naming the step, with the last snapshot printed and a picture of the window saved.

  play_window.py --game BIN --store-reader BIN --assets DIR --out DIR [--size WxH]
"""

import argparse
import json
import math
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

# The run must leave the source tree as it found it: no __pycache__ beside the driver.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xwindow  # noqa: E402

VIEW_W, VIEW_H = 540, 960
FRAME = 1.0 / 60.0
# The portrait window the game opens; a landscape run resizes it to its own size.
GAME_WINDOW = (VIEW_W, VIEW_H)

# Ads come quickly and the placeholder's close button after one second.
SERVICES = {"mediation": {"initDelay": 0.1,
                          "interstitial": {"latency": 0.1, "countdown": 1},
                          "rewarded": {"latency": 0.1, "countdown": 1},
                          "banner": {"latency": 0.1}}}


# What the first run sends, in order: starts, clears and the fail, each interstitial asked for
# (with its count) and shown.
FIRST_RUN_EVENTS = (
    ["StageStart001", "StageClear", "StageClear001"] +
    ["Int_Impression", "Int_Impression1", "ad_impression:INTER"] +
    ["StageStart002", "StageClear", "StageClear002"] +
    ["Int_Impression", "Int_Impression2", "ad_impression:INTER"] +
    ["StageStart003", "StageFail003"] +
    ["Int_Impression", "Int_Impression3", "ad_impression:INTER"] +
    ["StageStart003"])


class StepFailed(Exception):
    pass


def letterbox(width, height):
    """The largest 9:16 rectangle centred in the window, as the game places its view."""
    h = height
    w = round(h * 9 / 16)
    if w > width:
        w = width
        h = min(height, round(w * 16 / 9))
    return ((width - w) // 2, (height - h) // 2, max(w, 1), max(h, 1))


def game_environment(display):
    # What a sanitizer build needs (no leak check, SDL's software renderer) comes with the
    # test's own environment (tests/CMakeLists.txt).
    return {**os.environ, "DISPLAY": display, "SDL_AUDIODRIVER": "dummy"}


class Player:
    def __init__(self, args, display, out, data):
        self.args = args
        self.display = display
        self.out = out
        self.data = data
        self.state_path = os.path.join(out, "state.json")
        self.state = None
        self.step = "start"
        self.shot_number = 0
        self.window = None
        self.view = None
        self.process = None
        self.stages = self._stage_files()
        self.extra_args = []  # more options for the game (a stage file, a recording)

    # --- the game process -------------------------------------------------------------------

    def launch(self):
        if os.path.exists(self.state_path):
            os.remove(self.state_path)
        self.state = None
        services = os.path.join(self.out, "services.json")
        with open(services, "w") as f:
            json.dump(SERVICES, f)
        self.console = open(os.path.join(self.out, "game-console.txt"), "ab")
        self.process = subprocess.Popen(
            [self.args.game, "--data-dir", self.data, "--state-file", self.state_path,
             "--services", services, "--assets", self.args.assets] + self.extra_args,
            env=game_environment(self.display.name),
            stdout=self.console, stderr=subprocess.STDOUT, cwd=self.out)
        # SDL may replace its first window when the renderer comes up; the one there once the
        # first frame has run is the game's.
        self.wait("first frame", 20, lambda s: True)
        self.step = "window"
        self.window = self.display.find_window(self.process.pid, 20)
        if self.window is None:
            self.fail("no game window appeared within 20 s")
        width, height = self.args.size
        if (width, height) != GAME_WINDOW:
            self.display.place(self.window, width, height)
        # The game reports where its view sits; it must be where the letterbox puts it.
        expected = list(letterbox(width, height))
        self.wait("view placed in the window", 10,
                  lambda s: s.get("viewInWindow") and
                  all(abs(a - b) <= 1 for a, b in zip(s["viewInWindow"], expected)) and
                  tuple(self.display.geometry(self.window)[2:]) == (width, height))
        self.view = expected

    def close_window(self, timeout=2.0):
        """The close button: the game must end at once and well."""
        self.step = "close the window"
        self.display.request_close(self.window)
        began = time.monotonic()
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"the game was still running {timeout} s after the close request")
        took = time.monotonic() - began
        self.console.close()
        if code != 0:
            with open(os.path.join(self.out, "game-console.txt"), errors="replace") as f:
                print("e2e: the game's terminal:\n" + "".join(f.readlines()[-40:]))
            raise StepFailed(f"{self.step}: the game ended with exit code {code}")
        print(f"e2e: window closed, game ended in {took:.2f} s with exit code 0")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    # --- state and failure ------------------------------------------------------------------

    def read_state(self):
        try:
            with open(self.state_path) as f:
                self.state = json.load(f)
        except (FileNotFoundError, json.JSONDecodeError):
            pass
        return self.state

    def wait(self, step, timeout, predicate):
        """Waits until the snapshot satisfies predicate; fails naming the step otherwise."""
        self.step = step
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                self.fail(f"the game ended (exit code {self.process.returncode})")
            state = self.read_state()
            if state is not None and predicate(state):
                return state
            if time.monotonic() > deadline:
                self.fail(f"timed out after {timeout} s")
            time.sleep(0.02)

    def fail(self, why):
        picture = os.path.join(self.out, "failed-" + self.step.replace(" ", "-") + ".png")
        saved = False
        if self.window is not None:
            try:
                saved = self.display.screenshot(self.window, picture)
            except xwindow.XError:
                saved = False
        print(f"e2e: step '{self.step}' failed: {why}")
        print("e2e: last state snapshot: " + json.dumps(self.state))
        print("e2e: window picture: " + (picture if saved else "(none could be taken)"))
        log = os.path.join(self.data, "ropewrap.log")
        if os.path.exists(log):
            with open(log, errors="replace") as f:
                print("e2e: the game's last log lines:\n  " + "  ".join(f.readlines()[-15:]))
        raise StepFailed(f"{self.step}: {why}")

    def shot(self, name):
        self.shot_number += 1
        path = os.path.join(self.out, f"{self.shot_number:02d}-{name}.png")
        if not self.display.screenshot(self.window, path):
            self.fail("cannot read the window's pixels for " + path)
        return path

    # --- pressing ---------------------------------------------------------------------------

    def to_window(self, view_point):
        x0, y0, w, h = self.view
        return x0 + view_point[0] * w / VIEW_W, y0 + view_point[1] * h / VIEW_H

    def world_to_window(self, x, y):
        size = self.state["cameraSize"]
        cx, cy = self.state["cameraPosition"]
        per_unit = VIEW_H / (2 * size)
        return self.to_window((VIEW_W / 2 + (x - cx) * per_unit, VIEW_H / 2 - (y - cy) * per_unit))

    def button(self, state, name):
        for b in state["buttons"]:
            if b["name"] == name:
                return b
        return None

    def press(self, name, timeout=10, over_curtain=False):
        """Presses a shown, enabled button at its centre once that centre has held still for
        a moment: panels slide in, and some buttons pulse about their centre for good. Only
        the ad placeholder sits over the fade curtain; every other press waits for it to lift."""
        still = {}

        def ready(state):
            b = self.button(state, name)
            if not b or not b["enabled"] or (state["fadeAlpha"] > 0 and not over_curtain):
                still.clear()
                return False
            x, y, w, h = b["rect"]
            centre = (x + w / 2, y + h / 2)
            now = time.monotonic()
            if "centre" not in still or math.dist(centre, still["centre"]) > 1:
                still.update(centre=centre, since=now)
            return now - still["since"] >= 0.15

        self.wait(f"press {name}", timeout, ready)
        self.display.press_at(self.window, *self.to_window(still["centre"]))

    def close_ad(self, kind):
        """Waits for the ad placeholder's close button and presses it; the ad must go away."""
        self.press("AdClose", 15, over_curtain=True)
        self.wait(f"{kind} closed", 10, lambda s: not self.button(s, "AdFullscreen"))

    # --- playing a stage --------------------------------------------------------------------

    def _stage_files(self):
        with open(os.path.join(self.args.assets, "main.json")) as f:
            scene = json.load(f)
        for obj in scene["objects"]:
            for component in obj.get("components", []):
                if component.get("type") == "GameManager":
                    return [os.path.join(self.args.assets, s["template"])
                            for s in component["_stages"]]
        raise StepFailed("the main scene has no GameManager with stages")

    def title_ready(self, state):
        return (state["GameStatus"] == "Title" and state["screens"]["title"] and
                state["fadeAlpha"] == 0 and (self.button(state, "StartButton") or {}).get("enabled"))

    def wait_play(self, level):
        return self.wait(f"stage {level} in play", 20,
                         lambda s: s["GameStatus"] == "PlayInGame" and s["fadeAlpha"] == 0 and
                         s["touchInput"] and s["hudLevel"] == f"LEVEL {level}" and
                         not self.button(s, "AdFullscreen"))

    def state_version(self):
        try:
            info = os.stat(self.state_path)
            return info.st_ino, info.st_mtime_ns
        except FileNotFoundError:
            return None

    def move_one_frame(self, point):
        """One move of a drag, as a hand on the glass makes one per frame: at most 60 a second,
        and no faster than the game takes them. A frame that moved the hand rewrites the state
        file; a hand held by a wall does not, so that wait is short."""
        began = time.monotonic()
        before = self.state_version()
        self.display.move(self.window, *point)
        while self.state_version() == before and time.monotonic() - began < 0.1:
            time.sleep(0.002)
        pause = began + FRAME - time.monotonic()
        if pause > 0:
            time.sleep(pause)

    def play_script(self, lines, shot_at=None, release=True):
        """Plays input-script moves with the mouse; shot_at names a picture taken after that
        many moves (mid-drag). A press still held at the end is released unless told not."""
        held = None
        moves = 0
        for raw in lines:
            words = raw.split("#", 1)[0].split()
            if not words:
                continue
            command, values = words[0], [float(v) for v in words[1:]] if words[0] != "tap" else []
            if command == "down":
                held = self.world_to_window(*values)
                self.display.move(self.window, *held)
                self.display.button(True)
                time.sleep(FRAME)
            elif command == "move":
                held = self.world_to_window(*values)
                self.move_one_frame(held)
            elif command == "drag":
                target = self.world_to_window(values[0], values[1])
                steps = max(1, math.ceil(values[2] / FRAME))
                start = held
                for i in range(1, steps + 1):
                    t = i / steps
                    point = (start[0] + (target[0] - start[0]) * t,
                             start[1] + (target[1] - start[1]) * t)
                    self.move_one_frame(point)
                    moves += 1
                    if shot_at is not None and moves == shot_at[0]:
                        self.shot(shot_at[1])
                held = target
            elif command == "up":
                self.display.button(False)
                held = None
                time.sleep(FRAME)
            elif command == "wait":
                time.sleep(values[0])
            elif command == "frames":
                time.sleep(values[0] * FRAME)
            elif command == "tap":
                self.press(raw.split(None, 1)[1].strip())
            elif command in ("screenshot", "state", "expect", "quit"):
                continue
            else:
                raise StepFailed(f"unknown script command {command!r}")
        if held is not None and release:
            self.display.button(False)

    def play_solution(self, level, shot_at=None):
        state = self.wait_play(level)
        template = state["template"]
        solution = os.path.splitext(self.stages[template - 1])[0] + ".solution"
        with open(solution) as f:
            self.step = f"stage {level} solution"
            self.play_script(f.readlines(), shot_at)
        self.wait(f"stage {level} cleared", 20, lambda s: s["GameStatus"] == "ResultSuccess")
        return self.wait(f"stage {level} success panel", 15,
                         lambda s: s["screens"]["successPanel"] and
                         (self.button(s, "SuccessNext") or {}).get("enabled"))

    def fail_stage(self, level):
        """Holds the hand on the stage's first fail object until the stage fails."""
        state = self.wait_play(level)
        target = fail_object_position(self.stages[state["template"] - 1])
        hand = state["hand"]
        self.step = f"stage {level} onto the fail object"
        # Held there: the stage fails once the touch has lasted long enough.
        self.play_script([f"down {hand[0]} {hand[1]}", f"drag {target[0]} {target[1]} 1.0"],
                         release=False)
        self.wait(f"stage {level} failed", 15, lambda s: s["GameStatus"] == "ResultFail")
        self.display.button(False)
        return self.wait(f"stage {level} fail panel", 15,
                         lambda s: s["screens"]["failPanel"] and
                         (self.button(s, "FailReplay") or {}).get("enabled"))


def fail_object_position(stage_file):
    """World position of the first object tagged "Fail" in a stage file (its parents'
    offsets added, their rotation and scale not: enough for an object to aim the hand at)."""
    with open(stage_file) as f:
        stage = json.load(f)

    def walk(obj, origin):
        at = obj.get("position", [0, 0])
        here = (origin[0] + at[0], origin[1] + at[1])
        if obj.get("tag") == "Fail":
            return here
        for child in obj.get("children", []):
            found = walk(child, here)
            if found:
                return found
        return None

    for root in stage["objects"]:
        found = walk(root, (0, 0))
        if found:
            return found
    raise StepFailed(f"{stage_file} has no fail object")


# --- the run ------------------------------------------------------------------------------


def first_run(player, shots):
    p = player
    p.launch()
    p.wait("title", 20, p.title_ready)
    shots["title"] = p.shot("title")
    p.press("StartButton")

    p.play_solution(1, shot_at=(45, "stage-1-mid-drag"))
    shots["drag"] = os.path.join(p.out, f"{p.shot_number:02d}-stage-1-mid-drag.png")
    shots["success"] = p.shot("success-panel")
    p.press("SuccessNext")
    p.wait("interstitial shown", 15, lambda s: p.button(s, "AdFullscreen"))
    p.shot("interstitial")
    p.close_ad("interstitial")

    p.play_solution(2)
    p.shot("stage-2-success")
    p.press("SuccessNext")
    p.close_ad("interstitial")

    p.fail_stage(3)
    p.shot("stage-3-fail-panel")
    p.press("FailReplay")
    p.close_ad("interstitial")
    p.wait_play(3)
    p.shot("stage-3-replayed")

    p.press("ListButton")
    p.wait("stage list", 15, lambda s: s["GameStatus"] == "StageSelect" and
           s["screens"]["stageList"])
    p.shot("stage-list")
    p.press("BackButton")
    state = p.wait("back at the title", 15, p.title_ready)
    p.shot("title-again")
    p.close_window()
    return state


def second_run(player, stored_level):
    p = player
    p.launch()
    p.wait("title on the second start", 20,
           lambda s: p.title_ready(s) and s["record"].get("stageNo") == stored_level)
    p.shot("second-start-title")
    p.press("StartButton")
    state = p.wait_play(stored_level)
    p.shot("second-start-stage")
    p.close_window()
    return state


def check(condition, what):
    if not condition:
        raise StepFailed("after the run: " + what)


def check_store(args, data, expected):
    """The store, opened by other processes: SQLite itself, then the game's own reader."""
    db = sqlite3.connect(f"file:{os.path.join(data, 'prefs.sqlite')}?mode=ro", uri=True)
    try:
        rows = db.execute("SELECT count(*) FROM sqlite_master WHERE type = 'table'").fetchone()[0]
    finally:
        db.close()
    check(rows > 0, "prefs.sqlite holds no table")
    read = subprocess.run([args.store_reader, data, "read"], capture_output=True, text=True,
                          timeout=30)
    check(read.returncode == 0, "the store reader failed: " + read.stdout + read.stderr)
    # stageNo, playedStageNo, bestScore, intCnt, rwdCnt, Vibration, Sound
    check(expected in read.stdout, f"the store holds {read.stdout.strip()!r}, not {expected!r}")


def event_names(data):
    """The analytics events of events.jsonl in order; an ad impression is named with its
    format, and banner impressions (they come whenever the strip reloads) are left out."""
    names = []
    with open(os.path.join(data, "events.jsonl")) as f:
        for line in f:
            event = json.loads(line)
            if event.get("service") != "events":
                continue
            name = event["name"]
            if name == "ad_impression":
                fields = {p["name"]: p["value"] for p in event.get("parameters", [])}
                if fields.get("ad_format") == "BANNER":
                    continue
                name += ":" + str(fields.get("ad_format"))
            names.append(name)
    return names


def check_events(data, expected):
    found = event_names(data)
    check(found == expected, f"events.jsonl holds {found}, expected {expected}")


def check_connects(data, runs):
    """The attribution service is connected once a start: the window is never sent away."""
    with open(os.path.join(data, "events.jsonl")) as f:
        found = sum(1 for line in f if json.loads(line).get("service") == "attribution")
    check(found == runs, f"events.jsonl holds {found} attribution connects, expected {runs}")


def check_log(data):
    with open(os.path.join(data, "ropewrap.log")) as f:
        errors = [line.rstrip() for line in f if "[error]" in line]
    check(not errors, "the log holds error lines:\n  " + "\n  ".join(errors))


def fresh_output(folder):
    """The run's output folder, emptied; None when a tool the run needs is missing."""
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"e2e: {tool} is not installed (deps/debian-packages.txt lists it)")
            return None
    out = os.path.abspath(folder)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    return out


def on_private_display(screen, out, where, play):
    """Runs play(display, players) on a private Xvfb display of the screen size; play adds
    each Player it makes to players. Returns the exit status: 1 when a step failed, reported
    as FAILED `where`. The games, the connection and the server are stopped whatever
    happened."""
    server = xwindow.Xvfb(*screen, os.path.join(out, "xvfb.log"))
    display = None
    started = []
    try:
        display = xwindow.Display(server.display)
        play(display, started)
        return 0
    except (StepFailed, xwindow.XError) as e:
        print(f"e2e: FAILED {where}: {e}")
        return 1
    finally:
        for player in started:
            player.stop()
        if display:
            display.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--store-reader", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--size", default=f"{VIEW_W}x{VIEW_H}",
                        type=lambda v: tuple(int(n) for n in v.lower().split("x")))
    parser.add_argument("--keep-shots", help="copy title, mid-drag and success pictures here")
    args = parser.parse_args()
    # The game runs in the output folder; the paths given stay valid there.
    args.game, args.store_reader, args.assets = (
        os.path.abspath(p) for p in (args.game, args.store_reader, args.assets))
    out = fresh_output(args.out)
    if out is None:
        return 1
    data = os.path.join(out, "data")
    width, height = args.size
    screen = (max(width, GAME_WINDOW[0]), max(height, GAME_WINDOW[1]))

    def play(display, players):
        player = Player(args, display, out, data)
        players.append(player)
        shots = {}
        began = time.monotonic()
        first_run(player, shots)
        check_store(args, data, "record 3 3 0 3 0 1 1")
        first = FIRST_RUN_EVENTS
        check_events(data, first)
        check_connects(data, 1)
        check_log(data)
        second_run(player, 3)
        # The first stage start of a run shows no interstitial.
        check_events(data, first + ["StageStart003"])
        check_connects(data, 2)
        check_store(args, data, "record 3 3 0 3 0 1 1")
        check_log(data)
        print(f"e2e: {width}x{height}: played through in {time.monotonic() - began:.1f} s; "
              f"pictures in {out}")
        if args.keep_shots:
            for key, name in (("title", "e2e-title.png"), ("drag", "e2e-mid-drag.png"),
                              ("success", "e2e-success.png")):
                shutil.copy(shots[key], os.path.join(args.keep_shots, name))

    return on_private_display(screen, out, f"at {width}x{height}", play)


if __name__ == "__main__":
    sys.exit(main())
