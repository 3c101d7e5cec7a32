"""Building blocks of a stage file: the parts every stage shares (camera, walls at the view's
edges, rope, hand with its sensors, hint line, result panels) and the pieces a layout places
(pins, walls, rocks, fail objects, the goal, gimmicks, switches, a speech bubble).

A layout is a plain function that returns a Stage; build_stages.py writes each one as
assets/stages/stageNN.json with its solution stageNN.solution.
"""

import json
import math

# Portrait view: 540 x 960, so the half width is 0.5625 of the camera's orthographic size.
ASPECT = 540 / 960
WALL = 0.5  # thickness of the walls at the view's edges
TOP_WALL = 0.3  # the top one is thinner: it sits just below the HUD
HUD = 1.15  # world units kept free at the top for the HUD at camera size 5
# The ad banner: 75 of the canvas' 960 pixels at the bottom of the view.
BANNER = 10 * 75 / 960
# Floor showing above the banner, in world units at camera size 5.
FLOOR_SHOWN = 0.1


def view_of(zoom):
    """The camera's size and height that show a play area laid out for `zoom` (its walls at
    the edges of a view of that size) whole between the HUD and the banner. The view zooms
    out a little and shifts down, so nothing of play lies under the banner."""
    # top wall: c + s - HUD*s/5 - TOP_WALL/2 = zoom - HUD*zoom/5 - TOP_WALL/2
    # floor:    c - s + (BANNER + FLOOR_SHOWN)*s/5 = -zoom + WALL/2
    size = (zoom * (2 - HUD / 5) - WALL / 2) / (2 - (HUD + BANNER + FLOOR_SHOWN) / 5)
    centre = zoom - HUD * zoom / 5 - size + HUD * size / 5
    return round(size, 3), round(centre, 3)


class Stage:
    def __init__(self, number, title, zoom=5.0):
        self.number = number
        self.title = title
        self.zoom = zoom
        self.root = "Stage%02d" % number
        self.objects = []      # children of InGame
        self.after = []        # objects outside InGame (panels and result texts)
        self.hookables = 0
        self.start = (0, -4)
        self.hand = (0, -3.2)
        self.goal = (0, 3)
        # the solution: ("drag", x, y, seconds) / ("wait", seconds) / ("waitfor", name, until)
        self.steps = []
        self.bubble = None
        self.success_text = "Clear!"
        self.fail_text = "Try again"
        self.names = set()
        self.comment = ""
        self.hand_speed = 2.5

    # ---- paths -------------------------------------------------------------------------
    def path(self, *parts):
        return "/".join((self.root,) + parts)

    def ingame(self, *names):
        return self.path("InGame", *names)

    def _unique(self, name):
        if name in self.names:
            raise ValueError("%s: the name %s is used twice" % (self.root, name))
        self.names.add(name)
        return name

    # ---- pieces ------------------------------------------------------------------------
    def add(self, obj, parent=None):
        self._unique(obj["name"])
        (parent if parent is not None else self.objects).append(obj)
        return obj

    def pin(self, name, x, y, relational=(), parent=None, extra=()):
        self.hookables += 1
        obj = {
            "name": name, "tag": "Pin", "layer": "Placement", "position": [x, y],
            "components": [
                {"type": "CircleCollider2D", "radius": 0.2},
                {"type": "HookableCollision", "_lineRenderingManager": self.root,
                 "_hookableIndex": self.hookables, "_parentObject": self.ingame(name),
                 "_relationalObjects": [self.ingame(r) for r in relational]},
                {"type": "PinCollider"},
                # A sticky pin looks it: it keeps the rope where a plain pin lets go.
                {"type": "SpriteRenderer",
                 "_sprite": {"image": "art/pin_sticky.svg" if relational else "art/pin.svg"},
                 "_size": [0.46, 0.46], "_sortingOrder": 5},
            ] + list(extra)}
        self._track_for(obj, 0.4, 0.4, extra)
        return self.add(obj, parent)

    def wall(self, name, x, y, w, h, rot=0, extra=(), active=True, parent=None, order=1):
        obj = {"name": name, "tag": "Placement", "layer": "Placement", "position": [x, y],
               "components": [
                   {"type": "BoxCollider2D", "size": [w, h]},
                   {"type": "SpriteRenderer", "_sprite": {"image": "art/wall.svg"},
                    "_size": [w, h], "_sortingOrder": order},
               ] + list(extra)}
        if rot:
            obj["rotation"] = [0, 0, rot]
        if not active:
            obj["active"] = False
        self._track_for(obj, w, h, extra, "ink")
        return self.add(obj, parent)

    def rock(self, name, x, y, size, hookable=False, extra=()):
        comps = [{"type": "BoxCollider2D", "size": [size, size]},
                 {"type": "SpriteRenderer",
                  "_sprite": {"image": "art/rock_hook.svg" if hookable else "art/rock.svg"},
                  "_size": [size * 1.08, size * 1.08], "_sortingOrder": 1}]
        if hookable:
            self.hookables += 1
            comps.insert(1, {"type": "HookableCollision", "_lineRenderingManager": self.root,
                             "_hookableIndex": self.hookables,
                             "_parentObject": self.ingame(name)})
        obj = {"name": name, "tag": "Placement", "layer": "Placement", "position": [x, y],
               "components": comps + list(extra)}
        return self.add(obj)

    def fail(self, name, x, y, w, h, rot=0, extra=(), active=True, parent=None):
        # On the "Placement" layer so that it stands in the rope's way: a rope wrapped past it
        # keeps its pin instead of slipping through. Long ones are drawn as a row of spikes.
        comps = [{"type": "BoxCollider2D", "size": [w, h]},
                 {"type": "FailCollisiton", "_stageManager": self.root}]
        obj = {"name": name, "tag": "Fail", "layer": "Placement", "position": [x, y],
               "components": comps}
        tiles = max(1, round(max(w, h) / min(w, h)))
        if tiles == 1:
            comps.append({"type": "SpriteRenderer", "_sprite": {"image": "art/fail.svg"},
                          "_size": [w * 1.15, h * 1.15], "_sortingOrder": 2})
        else:
            along_x = w >= h
            step = (w if along_x else h) / tiles
            side = min(w, h) * 1.25
            obj["children"] = []
            for i in range(tiles):
                offset = -((w if along_x else h) / 2) + step * (i + 0.5)
                tile = name + "Spike%d" % (i + 1)
                self._unique(tile)
                obj["children"].append({
                    "name": tile, "position": [offset, 0] if along_x else [0, offset],
                    "components": [{"type": "SpriteRenderer",
                                    "_sprite": {"image": "art/fail.svg"},
                                    "_size": [side, side], "_sortingOrder": 2}]})
        comps += list(extra)
        if rot:
            obj["rotation"] = [0, 0, rot]
        if not active:
            obj["active"] = False
        self._track_for(obj, w, h, extra)
        return self.add(obj, parent)

    def spiked_wall(self, name, x, y, w, h=0.35, pins=(), rot=0):
        """A wall with spikes along its middle: the hand cannot pass it, and a rope that cuts
        across it touches the spikes. `pins` ("left", "right", "top", "bottom") puts a pin
        just beyond that end, where the rope can turn round the wall."""
        self.wall(name, x, y, w, h, rot=rot)
        along_x = w >= h
        length = w if along_x else h
        spikes = length - 0.9
        if along_x:
            self.fail(name + "Spikes", x, y, spikes, 0.2, rot=rot)
        else:
            self.fail(name + "Spikes", x, y, 0.2, spikes, rot=rot)
        # Corner pins ("top-left", ...) sit just off both corners of a thick end, so the rope
        # can cross over the end without cutting the spikes.
        ends = {"left": (x - w / 2 - 0.15, y), "right": (x + w / 2 + 0.15, y),
                "top": (x, y + h / 2 + 0.15), "bottom": (x, y - h / 2 - 0.15),
                "top-left": (x - w / 2 - 0.1, y + h / 2 + 0.12),
                "top-right": (x + w / 2 + 0.1, y + h / 2 + 0.12),
                "bottom-left": (x - w / 2 - 0.1, y - h / 2 - 0.12),
                "bottom-right": (x + w / 2 + 0.1, y - h / 2 - 0.12),
                "left-top": (x - w / 2 - 0.12, y + h / 2 + 0.1),
                "left-bottom": (x - w / 2 - 0.12, y - h / 2 - 0.1),
                "right-top": (x + w / 2 + 0.12, y + h / 2 + 0.1),
                "right-bottom": (x + w / 2 + 0.12, y - h / 2 - 0.1)}
        for end in pins:
            px, py = ends[end]
            label = "".join(part.capitalize() for part in end.split("-"))
            self.pin(name + "Pin" + label, round(px, 3), round(py, 3))

    def group(self, name, x=0, y=0, active=True, extra=()):
        obj = {"name": name, "position": [x, y], "components": list(extra), "children": []}
        if not active:
            obj["active"] = False
        return self.add(obj)

    def child_path(self, group, name):
        return self.ingame(group["name"]) + "/" + name

    def switch(self, name, x, y, begin, after, mark=1):
        """A switch plate: the hand or the rope touching it swaps `begin` for `after`. It
        shows `mark` pips, as do the doors it works, and looks pressed once it has worked (a
        second switch on the same plate swaps its two pictures)."""
        up, down = name + "Up", name + "Down"
        obj = {"name": name, "tag": "Switch", "position": [x, y],
               "components": [
                   {"type": "BoxCollider2D", "size": [0.6, 0.6]},
                   {"type": "SwitchObjectController", "_beginObject": begin,
                    "_afterObject": after},
                   {"type": "SwitchObjectController", "_beginObject": self.ingame(name, up),
                    "_afterObject": self.ingame(name, down)}],
               "children": [
                   {"name": up, "components": [
                       {"type": "SpriteRenderer", "_sprite": {"image": "art/switch.svg"},
                        "_size": [0.64, 0.64], "_sortingOrder": 1}],
                    "children": self._pips(name, mark, 0.0, -0.22)},
                   {"name": down, "active": False, "components": [
                       {"type": "SpriteRenderer", "_sprite": {"image": "art/switch_pressed.svg"},
                        "_size": [0.64, 0.64], "_sortingOrder": 1}]}]}
        self._unique(up)
        self._unique(down)
        return self.add(obj)

    def _pips(self, owner, count, x, y, rot=0):
        """`count` small marks in a row centred on (x, y) of their owner."""
        pips = []
        for i in range(count):
            name = owner + "Pip%d" % (i + 1)
            self._unique(name)
            off = (i - (count - 1) / 2) * 0.17
            px, py = (x + off, y) if rot == 0 else (x, y + off)
            pips.append({"name": name, "position": [round(px, 3), round(py, 3)], "components": [
                {"type": "SpriteRenderer", "_sprite": {"image": "art/pip.svg"},
                 "_size": [0.14, 0.14], "_sortingOrder": 2}]})
        return pips

    def door(self, name, x, y, w, h, to, mark=1, closes=False, duration=0.8, cycles=False):
        """A door worked by the switch with the same `mark`: drawn barred in the switch's
        colour over a dashed frame that stays where it stands. It slides to `to` when its
        switch is touched; with `closes` it stands open at `to` and slides shut into place;
        with `cycles` it slides open and shut again for good, `duration` each way.
        Returns the (begin, after) object paths to hand to the switch."""
        self.add({"name": name + "Frame", "position": [x, y], "components": [
            {"type": "SpriteRenderer", "_sprite": {"image": "art/door_frame.svg"},
             "_size": [w, h], "_sortingOrder": 0}]})
        along = 0 if w >= h else 90

        def body(suffix, at, active, extra):
            obj = {"name": name + suffix, "tag": "Placement", "layer": "Placement",
                   "position": list(at), "components": [
                       {"type": "BoxCollider2D", "size": [w, h]},
                       {"type": "SpriteRenderer", "_sprite": {"image": "art/door.svg"},
                        "_size": [w, h], "_sortingOrder": 1}] + extra,
                   "children": self._pips(name + suffix, mark, 0, 0, along)}
            if not active:
                obj["active"] = False
            return self.add(obj)

        if closes:
            # Open: a marker where the door waits; the after object slides into the way.
            self.add({"name": name + "Open", "position": list(to), "components": []})
            body("Closing", to, False, [self.mover(to, (x, y), duration, mode="one",
                                                   from_start=False)])
            return self.ingame(name + "Open"), self.ingame(name + "Closing")
        body("Shut", (x, y), True, [])
        body("Opening", (x, y), False, [self.mover((x, y), to, duration,
                                                   mode="loop" if cycles else "one",
                                                   from_start=False)])
        return self.ingame(name + "Shut"), self.ingame(name + "Opening")

    # ---- gimmicks (components to pass as `extra`) ----------------------------------------
    @staticmethod
    def mover(start, end, duration, mode="loop", from_start=True):
        return {"type": "PositionMoveGimmick", "_startPos": list(start) + [0],
                "_endPos": list(end) + [0], "_moveDuration": duration,
                "isMoveFromStart": from_start, "isTurn": mode == "turn",
                "_isOneMove": mode == "one"}

    @staticmethod
    def swing(start_deg, end_deg, duration):
        return {"type": "RotationMove", "_startRotation": [0, 0, start_deg],
                "_endRotation": [0, 0, end_deg], "_duration": duration,
                "_isMoveFromStart": True}

    def blinker(self, name, first, second, duration_ms, start_wait_ms=0):
        return self.add({"name": name, "components": [
            {"type": "BlinkObjectController", "_object1": first, "_object2": second,
             "_durationMilSec": duration_ms, "_startWaitMilSec": start_wait_ms}]})

    def orbit(self, name, target, width, height):
        return self.add({"name": name, "components": [
            {"type": "RotateAroundGimmick", "_target": target, "_width": width,
             "_height": height}, self.track(width, height)]})

    def orbit_test(self, name, target):
        # The fixed ellipse of RotateAroundTest: 4 by 2 about the world origin.
        return self.add({"name": name, "components": [
            {"type": "RotateAroundTest", "_target": target}, self.track(4, 2)]})

    def _track_for(self, obj, w, h, extra, colour="fail"):
        """Under an object that slides by itself, a faint band over the whole way it runs."""
        for c in extra:
            if c.get("type") != "PositionMoveGimmick" or not c["isMoveFromStart"]:
                continue
            # The plain motion runs between where the object stands and its end; the turning
            # one also reaches its start.
            ends = [obj["position"][:2], c["_endPos"][:2]]
            if c["isTurn"]:
                ends.append(c["_startPos"][:2])
            x0, x1 = min(p[0] for p in ends), max(p[0] for p in ends)
            y0, y1 = min(p[1] for p in ends), max(p[1] for p in ends)
            cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
            self.add({"name": obj["name"] + "Track", "position": [round(cx, 3), round(cy, 3)],
                      "components": [
                          {"type": "SpriteRenderer", "_sprite": {"shape": "RoundedBox"},
                           "_color": [colour, 0.16],
                           "_size": [round(abs(x1 - x0) + w, 3), round(abs(y1 - y0) + h, 3)],
                           "_sortingOrder": 0}]})

    def swing_track(self, name, pivot, radius, start_deg, end_deg, offset_deg=0):
        """A faint arc where the far end of an arm hung below `pivot` swings."""
        points = []
        for i in range(33):
            a = math.radians(start_deg + (end_deg - start_deg) * i / 32 + offset_deg)
            points.append([round(pivot[0] + radius * math.sin(a), 3),
                           round(pivot[1] - radius * math.cos(a), 3), 0])
        return self.add({"name": name, "components": [
            {"type": "LineRenderer", "_positions": points, "_startWidth": 0.08,
             "_endWidth": 0.08, "_startColor": ["fail", 0.25], "_endColor": ["fail", 0.25],
             "_numCornerVertices": 2, "_sortingOrder": 0}]})

    @staticmethod
    def track(width, height):
        """A faint ellipse that shows where an orbiting object runs."""
        points = [[round(width * math.sin(2 * math.pi * i / 48), 3),
                   round(height * math.cos(2 * math.pi * i / 48), 3), 0] for i in range(49)]
        return {"type": "LineRenderer", "_positions": points, "_startWidth": 0.06,
                "_endWidth": 0.06, "_startColor": ["fail", 0.22], "_endColor": ["fail", 0.22],
                "_numCornerVertices": 2, "_sortingOrder": 0}

    # ---- the solution -----------------------------------------------------------------
    def drag(self, x, y, seconds=None):
        self.steps.append(("drag", x, y, seconds))

    def wait(self, seconds):
        self.steps.append(("wait", seconds))

    def waitfor(self, name, until):
        """Hold still until the object shows `until`: "active", "inactive", "x < 0.5" ..."""
        self.steps.append(("waitfor", name, until))

    def route(self):
        """The hand's way: its start and every drag target."""
        points = [self.hand]
        for step in self.steps:
            if step[0] == "drag":
                points.append((step[1], step[2]))
        return points

    # The tutorial hand's pace along the hint line, in world units per second, and the time
    # of its slowest move.
    GUIDE_PACE = 2.5
    GUIDE_LONGEST = 1.0

    def guide(self):
        """The hint line's points and the tutorial hand's setting. A move to a point lasts the
        setting divided by that point's distance from the first one, so the line takes extra
        points on the route (shorter steps the farther they lie) and the hand keeps about
        GUIDE_PACE; the nearest point sets the slowest move to GUIDE_LONGEST."""
        route = self.route()
        first = route[0]
        setting = self.GUIDE_PACE * self.GUIDE_LONGEST
        # A point nearer the first than the pace allows slows the setting down, which changes
        # where the extra points go: settle both together.
        for _ in range(8):
            points = self._guide_points(route, setting)
            nearest = min((math.dist(first, p) for p in points[1:] if math.dist(first, p) > 0.01),
                          default=setting)
            if nearest * self.GUIDE_LONGEST >= setting - 1e-6:
                break
            setting = nearest * self.GUIDE_LONGEST
        return points, round(setting, 3)

    def _guide_points(self, route, setting):
        first = route[0]
        work = self.GUIDE_PACE * setting
        points = [first]
        for a, b in zip(route, route[1:]):
            length = math.dist(a, b)
            done = 0.0
            while length - done > 1e-6:
                at = (a[0] + (b[0] - a[0]) * done / length, a[1] + (b[1] - a[1]) * done / length)
                near = math.dist(first, at)
                step = (-near + math.sqrt(near * near + 4 * work)) / 2
                # No sliver at a corner: a short rest of the leg joins this step.
                done = length if length - done < step * 1.3 else done + step
                points.append((round(a[0] + (b[0] - a[0]) * done / length, 3),
                               round(a[1] + (b[1] - a[1]) * done / length, 3)))
        return points

    def solution_text(self):
        lines = ["# Stage %d, %s: %s" % (self.number, self.title, self.comment),
                 "# Played from the first frame of play; world units.",
                 "down %g %g" % self.hand]
        at = self.hand
        for step in self.steps:
            if step[0] == "wait":
                lines.append("wait %g" % step[1])
                continue
            if step[0] == "waitfor":
                lines.append("waitfor %s %s" % (step[1], step[2]))
                continue
            _, x, y, seconds = step
            if seconds is None:
                seconds = max(0.2, round(math.dist(at, (x, y)) / self.hand_speed, 2))
            lines.append("drag %g %g %g" % (x, y, seconds))
            at = (x, y)
        lines += ["wait 0.3", "up", "wait 0.5"]
        return "\n".join(lines) + "\n"

    # ---- the whole file ---------------------------------------------------------------
    def edge_walls(self):
        # The play area is laid out for a view of `zoom`; the camera shows a little more
        # (view_of), which the walls fill out to the view's edges.
        half_w = self.zoom * ASPECT
        half_h = self.zoom
        size, centre = view_of(self.zoom)
        top = half_h - HUD * self.zoom / 5 - TOP_WALL / 2
        bottom = centre - size - WALL  # below the view's edge
        floor = -half_h + WALL / 2
        outer = size * ASPECT + WALL / 2
        inner = half_w - WALL / 2
        walls = self.group("Walls")
        side_w = outer - inner
        side_h = top + TOP_WALL / 2 - bottom
        side_y = (top + TOP_WALL / 2 + bottom) / 2
        for name, x, y, w, h in (
                ("WallLeft", -(inner + side_w / 2), side_y, side_w, side_h),
                ("WallRight", inner + side_w / 2, side_y, side_w, side_h),
                ("WallTop", 0, top, 2 * outer, TOP_WALL),
                ("WallBottom", 0, (floor + bottom) / 2, 2 * outer, floor - bottom)):
            # Over the doors, which slide away under them.
            self.wall(name, round(x, 3), round(y, 3), round(w, 3), round(h, 3),
                      parent=walls["children"], order=2)
        return walls

    def build(self):
        r = self.root
        inner = self.objects
        self.objects = []
        self.edge_walls()
        self.add({"name": "StartPoint", "tag": "StartPoint", "layer": "Placement",
                  "position": list(self.start), "components": [
                      {"type": "CircleCollider2D", "radius": 0.15},
                      {"type": "HookableCollision", "_lineRenderingManager": r,
                       "_hookableIndex": -1},
                      {"type": "SpriteRenderer", "_sprite": {"image": "art/start_point.svg"},
                       "_size": [0.42, 0.42], "_sortingOrder": 5}]})
        self.objects += inner
        self.add({"name": "Goal", "tag": "Goal", "position": list(self.goal), "components": [
            {"type": "BoxCollider2D", "size": [0.8, 0.8]},
            {"type": "GoalCollision"},
            {"type": "SpriteRenderer", "_sprite": {"image": "art/goal.svg"},
             "_size": [0.95, 0.95], "_sortingOrder": 1}]})
        self.add({"name": "Rope", "components": [
            {"type": "LineRenderer", "_sortingOrder": 3},
            {"type": "LineController", "_lineRenderingManager": r,
             "_lineCollision": self.ingame("Rope"), "_stageManager": r},
            {"type": "LineCollision",
             "_pinColliderTemplate": {"template": "rope_collider.json"}}]})
        hand = self.ingame("Hand")
        sensor = lambda name, x, y, w, h: {
            "name": name, "position": [x, y],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, h]},
                           {"type": "HandCollision", "_handMark2": hand}]}
        self.add({"name": "Hand", "tag": "hand", "layer": "Hand", "position": list(self.hand),
                  "components": [
                      {"type": "RigidBody2D", "bodyType": "Kinematic"},
                      {"type": "CircleCollider2D", "radius": 0.25},
                      {"type": "Hand", "_lineRenderingManager": r},
                      {"type": "HandMark2", "_handCollisions": [
                          hand + "/SensorUp", hand + "/SensorBottom", hand + "/SensorLeft",
                          hand + "/SensorRight"]},
                      {"type": "SpriteRenderer", "_sprite": {"image": "art/hand.svg"},
                       "_size": [0.9, 0.9], "_sortingOrder": 6}],
                  "children": [
                      {"name": "HandBody", "tag": "Hand", "layer": "Hand",
                       "components": [{"type": "CircleCollider2D", "radius": 0.12}]},
                      sensor("SensorUp", 0, 0.4, 0.3, 0.1),
                      sensor("SensorBottom", 0, -0.4, 0.3, 0.1),
                      sensor("SensorLeft", -0.4, 0, 0.1, 0.3),
                      sensor("SensorRight", 0.4, 0, 0.1, 0.3)]})
        for n in ("HandBody", "SensorUp", "SensorBottom", "SensorLeft", "SensorRight"):
            self._unique(n)
        route = self.guide()[0]
        self.add({"name": "Hint", "components": [
            {"type": "LineRenderer", "_positions": [[x, y, 0] for x, y in route],
             "_startWidth": 0.12, "_endWidth": 0.12, "_startColor": ["paper", 0.85],
             "_endColor": ["paper", 0.85], "_numCornerVertices": 4, "_sortingOrder": 2},
            {"type": "HintController", "_hintLineRenderer": self.ingame("Hint"),
             "_handSprite": self.ingame("Hint") + "/TutorialHand"}],
            # Above the bubble, and see-through, so it never passes for the player's hand.
            "children": [{"name": "TutorialHand", "position": list(route[0]), "components": [
                {"type": "SpriteRenderer", "_sprite": {"image": "art/tutorial_hand.svg"},
                 "_color": ["paper", 0.8], "_size": [1.6, 1.6], "_sortingOrder": 10}]}]})
        self._unique("TutorialHand")
        if self.bubble:
            text, x, y = self.bubble
            self.add({"name": "Bubble", "position": [x, y], "components": [
                {"type": "FukidashiController", "_centerObj": self.ingame("Bubble") + "/BubblePivot",
                 "_rotateDuration": 1.2, "_moveAngle": 6}],
                "children": [{"name": "BubblePivot", "components": [
                    {"type": "SpriteRenderer", "_sprite": {"image": "art/speech_bubble.svg"},
                     "_size": [3.4, 1.1], "_sortingOrder": 8}],
                    "children": [{"name": "BubbleText", "position": [0, 0.08], "components": [
                        {"type": "TextMesh", "_text": text, "_characterSize": 0.21,
                         "_color": "ink", "_sortingOrder": 9}]}]}]})
            self._unique("BubblePivot")
            self._unique("BubbleText")

        view = view_of(self.zoom)
        stage_manager = {
            "type": "StageManager", "_mainCamera": self.path("Camera"),
            "_stageSettingManager": r, "_inGameObject": self.path("InGame"),
            "_successObject": self.path("Success"), "_failObject": self.path("Fail"),
            "_lineRenderingManager": r, "_goalCollision": self.ingame("Goal"),
            "_lineController": self.ingame("Rope")}
        stage_manager.update(FEATURES.get("stage_manager_extra", lambda s: {})(self))
        root = {
            "name": r,
            "components": [
                {"type": "StageSettingManager", "_attachWhenReachTheGoal": True,
                 "_changeImageWhenReachTheGoal": True,
                 "_afterGoalImage": {"image": "art/hand_after_goal.svg"},
                 "_zoomCameraSizeMin": view[0], "_zoomCameraSizeMax": view[0] + 1,
                 "_ropeNormalColor": "rope", "_ropeGoalColor": "goal",
                 "_successText": self.success_text, "_failText": self.fail_text,
                 "_tutorialHandSpeed": self.guide()[1]},
                {"type": "LineRenderingManager", "_hand": self.ingame("Hand"),
                 "_handMark2": self.ingame("Hand"), "_goalObj": self.ingame("Goal"),
                 "_lineController": self.ingame("Rope"), "_startPoint": self.ingame("StartPoint")},
                stage_manager],
            "children": [
                {"name": "Camera", "tag": "MainCamera", "position": [0, view[1], -10],
                 "components": [{"type": "Camera", "_orthographicSize": view[0],
                                 "_backgroundColor": "sky"}]},
                {"name": "Background", "position": [0, view[1]], "components": [
                    {"type": "SpriteRenderer", "_sprite": {"image": "art/background.svg"},
                     "_size": [round(7.6 * view[0] / 5, 3), round(13.5 * view[0] / 5, 3)],
                     "_sortingOrder": -10}]},
                {"name": "InGame", "children": self.objects},
                # The success panel carries the stage's caption; above it a happy star.
                {"name": "Success", "active": False, "position": [0, 1.7], "components": [
                    {"type": "SpriteRenderer", "_sprite": {"image": "art/hand_after_goal.svg"},
                     "_size": [2.8, 2.8], "_sortingOrder": 5}]},
                {"name": "Fail", "active": False, "position": [0, 1.2], "components": [
                    {"type": "TextMesh", "_text": "Failed", "_characterSize": 0.9,
                     "_color": "fail"}]},
            ] + FEATURES.get("panels", lambda s: [])(self)}
        return {"uniqueNames": True, "objects": [root]}


# Parts that come from other pieces of the game once they exist (panels, the stage run's
# hint and bubble references); build_stages.py fills these in.
FEATURES = {}


def dump(doc):
    """JSON in the house style: one line per component, objects and children indented."""
    def value(v):
        return json.dumps(v, separators=(", ", ": "))

    def obj(o, pad):
        inner = pad + "  "
        keys = [k for k in o if k not in ("components", "children")]
        head = ", ".join("%s: %s" % (json.dumps(k), value(o[k])) for k in keys)
        parts = [pad + "{ " + head]
        if o.get("components"):
            comps = (",\n" + inner + "  ").join(value(c) for c in o["components"])
            parts.append(",\n" + inner + '"components": [\n' + inner + "  " + comps + "\n" +
                         inner + "]")
        if o.get("children"):
            kids = ",\n".join(obj(c, inner + "  ") for c in o["children"])
            parts.append(",\n" + inner + '"children": [\n' + kids + "\n" + inner + "]")
        parts.append(" }")
        return "".join(parts)

    body = ",\n".join(obj(o, "  ") for o in doc["objects"])
    return '{\n  "uniqueNames": true,\n  "objects": [\n' + body + "\n  ]\n}\n"
