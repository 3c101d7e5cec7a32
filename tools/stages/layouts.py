"""The thirty stage layouts, in play order. Each function receives a fresh Stage and places
its pieces and the hand's way through it (the stored solution and the hint line).

Coordinates are world units; at camera size 5 the hand can reach x in [-2.15, 2.15] and y in
[-4.25, 3.2] inside the walls at the view's edges.
"""


def first_drag(s):
    """First drag"""
    s.comment = "drag the hand into the goal and let go"
    s.start, s.hand, s.goal = (0, -4), (0, -3.2), (1.3, 2.6)
    s.bubble = ("Drag the hand to the star", -0.8, -0.4)
    s.fail("Spike", -2.0, -3.1, 0.6, 0.6)
    s.success_text = "Nice drag!"
    s.tutorial_speed = 2.0
    s.drag(1.3, 2.6, 2.2)


def around_the_corner(s):
    """Around the corner"""
    s.comment = "go round the end of the wall; the rope wraps the pin there"
    s.start, s.hand, s.goal = (-1, -4), (-1, -3.2), (-1.5, 2.6)
    s.wall("Wall", -1.0, 0.2, 3.2, 0.5)
    s.pin("Pin", 0.85, 0.2)
    s.fail("Spike", -2.0, -3.2, 0.6, 0.6)
    s.bubble = ("Ropes wrap round pins", 0.8, 2.45)
    s.drag(1.6, -1.0)
    s.drag(1.6, 1.4)
    s.drag(-1.5, 2.6, 1.6)


def sidestep(s):
    """Sidestep"""
    s.comment = "pass left of the red block so the rope hangs on the pin, not on the block"
    s.start, s.hand, s.goal = (-0.6, -4), (-0.6, -3.2), (0, 2.9)
    s.fail("Block", 0, 0, 1.6, 0.6)
    s.pin("PinLeft", -1.1, 0.45)
    s.pin("PinRight", 1.5, -1.6)
    s.drag(-1.9, -1.0)
    s.drag(-1.9, 1.4)
    s.drag(-0.2, 2.9)


def zigzag(s):
    """Zigzag"""
    s.comment = "round the right end of the low wall, then the left end of the high wall"
    s.start, s.hand, s.goal = (-1.5, -4), (-1.5, -3.2), (1.4, 3.0)
    s.spiked_wall("WallLow", -0.85, -1.0, 3.5, pins=["right"])
    s.spiked_wall("WallHigh", 0.85, 1.5, 3.5, pins=["left"])
    s.drag(1.9, -2.0)
    s.drag(1.9, 0.2)
    s.drag(-1.9, 0.3)
    s.drag(-1.9, 2.5)
    s.drag(1.4, 3.0)


def wrong_way(s):
    """The long way round"""
    s.comment = "the left end is nearer, but a rope round it crosses the spikes; go right"
    s.start, s.hand, s.goal = (-1.5, -4), (-1.5, -3.2), (0, 2.4)
    s.spiked_wall("Wall", 0, 0.2, 3.2, pins=["left", "right"])
    s.fail("Guard", -1.6, -1.9, 0.55, 0.55)
    s.drag(1.3, -2.6)
    s.drag(2.1, -0.8)
    s.drag(2.1, 1.3)
    s.drag(0, 2.4)


def cup(s):
    """The cup"""
    s.comment = "climb the outside of the cup on the right and drop in from the top"
    s.start, s.hand, s.goal = (0, -4), (0, -3.2), (0, 0.35)
    s.spiked_wall("CupBottom", 0, -0.5, 2.75)
    s.spiked_wall("CupLeft", -1.2, 0.65, 0.35, 2.3)
    s.spiked_wall("CupRight", 1.2, 0.65, 0.35, 2.3)
    s.pin("RimLeft", -1.45, 1.95)
    s.pin("RimRight", 1.45, 1.95)
    s.pin("CornerLeft", -1.45, -0.75)
    s.pin("CornerRight", 1.45, -0.75)
    s.drag(1.9, -2.0)
    s.drag(1.95, 2.7)
    s.drag(0.5, 2.7)
    s.drag(0, 0.35, 1.2)


def slalom(s):
    """Slalom"""
    s.comment = "weave right, left, right past the three walls, turning on each end pin"
    s.start, s.hand, s.goal = (-1.5, -4.1), (-1.5, -3.4), (-1.5, 3.0)
    s.spiked_wall("WallLow", -0.75, -2.2, 3.7, pins=["right"])
    s.spiked_wall("WallMid", 0.75, 0.0, 3.7, pins=["left"])
    s.spiked_wall("WallHigh", -0.75, 2.2, 3.7, pins=["right"])
    s.fail("LaneSpike", -2.2, -1.1, 0.5, 0.5)
    s.drag(1.85, -3.2)
    s.drag(1.85, -1.1)
    s.drag(-1.2, -1.1)
    s.drag(-1.9, -0.5)
    s.drag(-1.9, 1.1)
    s.drag(1.9, 1.1)
    s.drag(1.9, 3.0)
    s.drag(-1.5, 3.0)


def serpentine(s):
    """Serpentine"""
    s.comment = "over the rising wall, down the middle, under the hanging wall, up to the goal"
    s.start, s.hand, s.goal = (-1.8, -4.1), (-1.8, -3.3), (1.8, 2.9)
    s.spiked_wall("Rising", -0.9, -1.85, 0.35, 5.7, pins=["top-left", "top-right"])
    s.spiked_wall("Hanging", 0.9, 1.1, 0.35, 5.1, pins=["bottom-left", "bottom-right"])
    s.drag(-1.8, 1.8)
    s.drag(0, 1.9)
    s.drag(0, -2.6)
    s.drag(1.8, -2.6)
    s.drag(1.8, 2.9)


def sliding_bar(s):
    """Sliding bar"""
    s.comment = ("the bar slides but always covers the middle; loop the rope round the right "
                 "pin, which holds it while the bar moves")
    s.start, s.hand, s.goal = (-0.4, -4), (-0.4, -3.2), (-0.4, 2.8)
    s.fail("Slider", -1.0, -0.3, 1.8, 0.24, extra=[s.mover((-1.0, -0.3), (0.2, -0.3), 1.2)])
    s.pin("PinRight", 1.7, -0.3, relational=["StartPoint"])
    s.drag(1.7, -2.0)
    s.drag(1.9, 0.6)
    s.drag(-0.4, 2.8)


def door_switch(s):
    """The door"""
    s.comment = "touch the switch to slide the door open, then go through and round the pin"
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.8)
    s.spiked_wall("Shelf", -0.8, 1.5, 3.5, pins=["right"])
    door = s.ingame("DoorShut")
    s.wall("DoorShut", 1.8, 1.5, 1.4, 0.35)
    s.wall("DoorOpening", 1.8, 1.5, 1.4, 0.35, active=False,
           extra=[s.mover((1.8, 1.5), (3.3, 1.5), 0.8, mode="one", from_start=False)])
    s.switch("Switch", -1.8, -2.2, door, s.ingame("DoorOpening"))
    s.drag(-1.8, -2.2, 1.0)
    s.wait(0.9)
    s.drag(1.8, 0.6)
    s.drag(1.8, 2.3)
    s.drag(-0.8, 2.8)


def pendulum(s):
    """Pendulum"""
    s.comment = "the left way is shorter, but the pendulum sweeps it; go round the right end"
    s.start, s.hand, s.goal = (-1.5, -4.1), (-1.5, -3.3), (1.9, 2.8)
    s.spiked_wall("Ledge", -0.3, -1.0, 3.0, pins=["left", "right"])
    arm = s.group("Pivot", -0.6, 3.4, extra=[s.swing(-30, 30, 1.3)])
    s.fail("PendulumArm", 0, -1.6, 0.24, 3.2, parent=arm["children"])
    s.drag(1.8, -2.2)
    s.drag(1.9, 0.0)
    s.drag(1.9, 2.8)


def patrol(s):
    """The patrol"""
    s.comment = "the spiky guard paces the right; take the left end of the ledge instead"
    s.start, s.hand, s.goal = (1.5, -4.1), (1.5, -3.3), (-1.9, 2.8)
    s.spiked_wall("Ledge", 0, -1.0, 2.0, pins=["left", "right"])
    s.fail("Guard", 0.3, 1.3, 0.5, 0.5,
           extra=[s.mover((0.3, 1.3), (1.9, 1.3), 1.1, mode="turn")])
    s.drag(-0.2, -2.4)
    s.drag(-1.9, -2.0)
    s.drag(-1.9, 1.0)
    s.drag(-1.9, 2.8)


def orbit(s):
    """Orbit"""
    s.comment = "keep the rope outside the circling spike: two pins on the left carry it round"
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (0, 3.0)
    s.fail("Hub", 0, 0, 0.5, 0.5)
    s.fail("Comet", 0, 0.9, 0.4, 0.4)
    s.orbit("CometPath", s.ingame("Comet"), 1.0, 0.9)
    s.pin("PinLowLeft", -1.55, -1.45, relational=["StartPoint"])
    s.pin("PinHighLeft", -1.55, 1.45, relational=["PinLowLeft"])
    s.pin("PinLowRight", 1.55, -1.45, relational=["StartPoint"])
    s.pin("PinHighRight", 1.55, 1.45, relational=["PinLowRight"])
    s.drag(-2.1, -2.0)
    s.drag(-2.1, 2.0)
    s.drag(0, 3.0)


def traffic_light(s):
    """Traffic light"""
    s.comment = ("wait below the barrier until it goes out, cross, and hook the rope on the pin "
                 "in the gap before it lights up again")
    s.start, s.hand, s.goal = (1.75, -4.1), (1.2, -3.3), (-1.5, 2.6)
    s.fail("Barrier", -0.655, 0.3, 3.81, 0.3)
    s.add({"name": "BarrierOff", "position": [-0.655, 0.3], "active": False, "components": [
        {"type": "SpriteRenderer", "_sprite": {"shape": "RoundedBox"}, "_color": ["fail", 0.18],
         "_size": [3.81, 0.3], "_sortingOrder": 1}]})
    s.blinker("BarrierTimer", s.ingame("Barrier"), s.ingame("BarrierOff"), 2500)
    s.wall("GapWall", 2.3, 0.3, 0.9, 0.35)
    s.pin("GapPin", 1.67, 0.3, relational=["StartPoint"])
    s.fail("Watcher", -0.9, 1.4, 0.5, 0.5)
    s.drag(0.9, -0.6)
    # Cross as the barrier goes out, whenever the player started.
    s.waitfor("Barrier", "active")
    s.waitfor("Barrier", "inactive")
    s.drag(0.9, 1.1, 0.6)
    s.drag(1.45, 2.6, 0.6)
    s.drag(-1.5, 2.6)


def inside_the_ring(s):
    """Inside the ring"""
    s.comment = "a comet circles the whole field: stay inside its ring and go over the wall"
    s.zoom = 7.5
    s.start, s.hand, s.goal = (-2.0, 0.0), (-1.4, -0.2), (2.0, 0.0)
    s.spiked_wall("Divider", 0, -0.3, 0.35, 2.6, pins=["top-left", "top-right"])
    s.fail("Comet", 0, 2.0, 0.5, 0.5)
    s.orbit_test("CometPath", s.ingame("Comet"))
    s.drag(-1.0, 1.3)
    s.drag(0, 1.5)
    s.drag(1.0, 1.2)
    s.drag(2.0, 0.0)


def rope_switch(s):
    """The caged switch"""
    s.comment = ("the switch is caged, but the rope passes over walls: sweep it across the "
                 "switch to open the door, then go through")
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.7)
    s.spiked_wall("Shelf", -0.73, 1.2, 3.66, pins=["right"])
    s.wall("DoorShut", 1.83, 1.2, 1.46, 0.35)
    s.wall("DoorOpening", 1.83, 1.2, 1.46, 0.35, active=False,
           extra=[s.mover((1.83, 1.2), (3.4, 1.2), 0.8, mode="one", from_start=False)])
    s.switch("Switch", -0.6, -1.6, s.ingame("DoorShut"), s.ingame("DoorOpening"))
    for name, x, y, w, h in (("CageLeft", -1.15, -1.6, 0.2, 1.3), ("CageRight", -0.05, -1.6, 0.2, 1.3),
                             ("CageTop", -0.6, -1.05, 1.3, 0.2), ("CageBottom", -0.6, -2.15, 1.3, 0.2)):
        s.wall(name, x, y, w, h)
    s.drag(-2.0, -3.0)
    s.drag(-2.0, 0.4)
    s.drag(1.8, 0.3)
    s.drag(1.8, 2.2)
    s.drag(-0.8, 2.7)


def sliding_gates(s):
    """Sliding gates"""
    s.comment = "each gate always blocks its middle; hook the rope on the far pin of each"
    s.start, s.hand, s.goal = (-0.4, -4.1), (-0.4, -3.3), (0.4, 3.0)
    s.fail("GateLow", -1.0, -1.2, 1.8, 0.24, extra=[s.mover((-1.0, -1.2), (0.2, -1.2), 1.3)])
    s.fail("GateHigh", 1.0, 1.4, 1.8, 0.24, extra=[s.mover((1.0, 1.4), (-0.2, 1.4), 1.1)])
    s.pin("PinLow", 1.7, -1.2, relational=["StartPoint"])
    s.pin("PinHigh", -1.7, 1.4, relational=["PinLow"])
    s.drag(1.8, -2.6)
    s.drag(1.9, -0.3)
    s.drag(-1.9, 0.4)
    s.drag(-1.9, 2.4)
    s.drag(0.4, 3.0)


def windmill(s):
    """Windmill"""
    s.comment = "the spiked sails rock to and fro; carry the rope round them on the right pins"
    s.start, s.hand, s.goal = (0.3, -4.1), (0.3, -3.3), (-0.3, 3.0)
    s.fail("Hub", 0, 0.3, 0.45, 0.45)
    mill = s.group("Sails", 0, 0.3, extra=[s.swing(-40, 40, 1.2)])
    s.fail("SailA", 0, 0, 2.4, 0.22, parent=mill["children"])
    s.fail("SailB", 0, 0, 0.22, 2.4, parent=mill["children"])
    s.pin("PinLow", 1.8, -1.3, relational=["StartPoint"])
    s.pin("PinHigh", 1.8, 1.9, relational=["PinLow"])
    s.drag(2.1, -2.6)
    s.drag(2.15, 2.6)
    s.drag(-0.3, 3.0)


def guard_lane(s):
    """The guard's lane"""
    s.comment = "the guard walks the lane by the wall's end: slip past when it is far away"
    s.start, s.hand, s.goal = (0.3, -4.1), (0.3, -3.3), (0.5, 2.9)
    s.spiked_wall("Wall", 0.88, 0.3, 3.36, pins=["left"])
    s.fail("Guard", -1.6, -2.0, 0.5, 0.5,
           extra=[s.mover((-1.6, -2.0), (-1.6, 2.2), 1.5, mode="turn")])
    s.drag(-0.2, -1.0)
    s.wait(0.5)
    s.drag(-1.2, 0.1, 0.4)
    s.drag(-0.4, 1.4, 0.4)
    s.drag(0.5, 2.9)


def three_corners(s):
    """Three corners"""
    s.comment = "the goal's pocket opens at the top: wind the rope round three corners of the block"
    s.start, s.hand, s.goal = (-0.5, -4.1), (-0.5, -3.3), (1.6, -0.15)
    s.fail("Block", 0, 0, 1.2, 1.2)
    s.spiked_wall("Shelf", 1.5, -0.9, 2.1)
    s.pin("PinBottomLeft", -0.9, -0.9, relational=["StartPoint"])
    s.pin("PinTopLeft", -0.9, 0.9, relational=["PinBottomLeft"])
    s.pin("PinTopRight", 0.9, 0.9, relational=["PinTopLeft"])
    s.drag(-2.0, -2.5)
    s.drag(-2.0, 1.7)
    s.drag(1.6, 1.8)
    s.drag(1.6, -0.15)


def over_the_orbit(s):
    """Over the orbit"""
    s.comment = "carry the rope high over the circling spike, from one side to the other"
    s.start, s.hand, s.goal = (-2.0, -4.1), (-2.05, -3.3), (1.9, -3.2)
    s.spiked_wall("Divider", 0, -2.9, 0.35, 3.6)
    s.fail("Comet", 0, 1.6, 0.5, 0.5)
    s.orbit("CometPath", s.ingame("Comet"), 1.2, 1.6)
    s.pin("PinLeft", -1.9, 2.3, relational=["StartPoint"])
    s.pin("PinRight", 1.9, 2.3, relational=["PinLeft"])
    s.drag(-2.1, 2.9)
    s.drag(2.1, 2.95)
    s.drag(2.05, -1.0)
    s.drag(1.9, -3.2)


def two_lights(s):
    """Two lights"""
    s.comment = ("the two barriers take turns; cross each while it is out and hook the rope on "
                 "the pin in its middle before it lights again")
    s.start, s.hand, s.goal = (0, -4.1), (0.9, -3.3), (-1.5, 2.9)
    for row, y in (("RowLow", -1.0), ("RowHigh", 1.4)):
        s.add({"name": row + "Track", "position": [0, y], "components": [
            {"type": "SpriteRenderer", "_sprite": {"shape": "RoundedBox"},
             "_color": ["fail", 0.18], "_size": [5.12, 0.28], "_sortingOrder": 1}]})
        group = s.group(row, 0, y)
        s.fail(row + "Left", -1.405, 0, 2.31, 0.28, parent=group["children"])
        s.fail(row + "Right", 1.405, 0, 2.31, 0.28, parent=group["children"])
    s.pin("PinLow", 0, -1.0, relational=["StartPoint"])
    s.pin("PinHigh", 0, 1.4, relational=["PinLow"])
    s.blinker("Lights", s.ingame("RowLow"), s.ingame("RowHigh"), 2200)
    s.drag(0.9, -1.8)
    # Cross each row as it goes out, whenever the player started.
    s.waitfor("RowLow", "active")
    s.waitfor("RowLow", "inactive")
    s.drag(0.9, -0.2, 0.4)
    s.drag(-0.6, 0.2, 0.5)
    s.drag(-1.0, 0.6, 0.3)
    s.waitfor("RowHigh", "inactive")
    s.drag(-1.0, 2.2, 0.4)
    s.drag(0.6, 2.7, 0.5)
    s.drag(-1.5, 2.9)


def swing_gate(s):
    """The swing gate"""
    s.comment = "the spiked gate swings open and shut: slip through while it is up, rope on the pin"
    s.start, s.hand, s.goal = (0.8, -4.1), (0.0, -3.3), (1.4, 2.8)
    gate = s.group("GateHinge", -2.45, 0.5, extra=[s.swing(0, 80, 1.5)])
    s.fail("GateArm", 1.5, 0, 3.0, 0.26, parent=gate["children"])
    s.wall("GateStop", 1.8, 0.5, 1.5, 0.35)
    s.pin("GatePin", 0.8, 0.5, relational=["StartPoint"])
    s.drag(0.2, -0.5)
    # Go as the gate rises past half open, whenever the player started.
    s.waitfor("GateArm", "y < 0.8")
    s.waitfor("GateArm", "y > 1.4")
    s.drag(0.2, 1.4, 0.35)
    s.drag(0.6, 2.6, 0.4)
    s.drag(1.4, 2.8)


def ring_maze(s):
    """The ring maze"""
    s.comment = "inside the comet's ring: over the first wall, under the second, never outside"
    s.zoom = 7.5
    s.start, s.hand, s.goal = (-2.6, -0.3), (-2.2, -0.3), (2.6, 0.3)
    s.spiked_wall("WallWest", -0.9, -0.55, 0.35, 2.3, pins=["top-left", "top-right"])
    s.spiked_wall("WallEast", 0.9, 0.55, 0.35, 2.3, pins=["bottom-left", "bottom-right"])
    s.fail("Comet", 0, 2.0, 0.5, 0.5)
    s.orbit_test("CometPath", s.ingame("Comet"))
    s.drag(-1.7, 1.2)
    s.drag(0, 1.3)
    s.drag(0, -1.2)
    s.drag(1.7, -1.2)
    s.drag(2.6, 0.3)


def two_switches(s):
    """Two switches"""
    s.comment = "the low switch opens the left door, the middle switch the right door"
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.75)
    s.spiked_wall("Middle", 0.73, -1.0, 3.66, pins=["left"])
    s.wall("DoorLowShut", -1.83, -1.0, 1.46, 0.35)
    s.wall("DoorLowOpening", -1.83, -1.0, 1.46, 0.35, active=False,
           extra=[s.mover((-1.83, -1.0), (-3.4, -1.0), 0.8, mode="one", from_start=False)])
    s.spiked_wall("Shelf", -0.73, 1.4, 3.66, pins=["right"])
    s.wall("DoorHighShut", 1.83, 1.4, 1.46, 0.35)
    s.wall("DoorHighOpening", 1.83, 1.4, 1.46, 0.35, active=False,
           extra=[s.mover((1.83, 1.4), (3.4, 1.4), 0.8, mode="one", from_start=False)])
    s.switch("SwitchLow", 1.8, -2.6, s.ingame("DoorLowShut"), s.ingame("DoorLowOpening"))
    s.switch("SwitchHigh", 1.8, 0.2, s.ingame("DoorHighShut"), s.ingame("DoorHighOpening"))
    s.drag(1.8, -2.6)
    s.wait(0.9)
    s.drag(-1.8, -2.3)
    s.drag(-1.8, 0.2)
    s.drag(1.8, 0.2)
    s.wait(0.9)
    s.drag(1.8, 2.4)
    s.drag(-0.8, 2.75)


def hairpin(s):
    """Hairpin"""
    s.comment = "over the tall wall, down the narrow gap beside it, and in under the shelf"
    s.start, s.hand, s.goal = (-1.6, -4.1), (-1.6, -3.3), (1.8, -2.2)
    s.spiked_wall("Tall", 0, -1.35, 0.35, 6.7, pins=["top-left", "top-right"])
    s.spiked_wall("Shelf", 1.85, -0.5, 1.4, pins=["left"])
    s.drag(-1.6, 2.6)
    s.drag(0.65, 2.7)
    s.drag(0.65, -1.3)
    s.drag(1.2, -2.2)
    s.drag(1.8, -2.2)


def busy_crossing(s):
    """Busy crossing"""
    s.comment = "a sliding bar below, a comet above: keep the rope on the right-hand pins"
    s.start, s.hand, s.goal = (-0.4, -4.1), (-0.4, -3.3), (-1.5, 2.8)
    s.fail("Slider", -1.0, -1.2, 1.8, 0.24, extra=[s.mover((-1.0, -1.2), (0.2, -1.2), 1.2)])
    s.fail("Comet", 0, 0.7, 0.45, 0.45)
    s.orbit("CometPath", s.ingame("Comet"), 0.9, 0.7)
    s.fail("Rock", -1.0, 0.0, 0.5, 0.5)
    s.pin("PinLow", 1.7, -1.2, relational=["StartPoint"])
    s.pin("PinHigh", 1.7, 1.8, relational=["PinLow"])
    s.drag(1.9, -2.6)
    s.drag(1.95, 2.5)
    s.drag(-1.5, 2.8)


def lights_out(s):
    """Lights out"""
    s.comment = "the barrier blinks too fast to trust: hit the switch in the corner to put it out"
    s.start, s.hand, s.goal = (0.6, -4.1), (0.6, -3.3), (0.6, 2.8)
    lights = s.group("Barrier", 0, 0.4)
    s.fail("BarrierBar", 0, 0, 5.2, 0.3, parent=lights["children"])
    s.add({"name": "BarrierTrack", "position": [0, 0.4], "components": [
        {"type": "SpriteRenderer", "_sprite": {"shape": "RoundedBox"}, "_color": ["fail", 0.18],
         "_size": [5.2, 0.3], "_sortingOrder": 1}]})
    s.add({"name": "BarrierGone", "active": False, "components": []})
    s.blinker("BarrierTimer", s.ingame("Barrier/BarrierBar"), s.ingame("BarrierGone"), 800)
    s.switch("Switch", -1.9, -3.0, s.ingame("Barrier"), s.ingame("BarrierGone"))
    s.drag(-1.9, -3.0)
    s.wait(0.3)
    s.drag(0.6, 2.8)


def night_watch(s):
    """Night watch"""
    s.comment = ("sweep the rope over the caged switch, go through the door, and keep the rope "
                 "above the guard on the high pin")
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.95)
    s.spiked_wall("Shelf", -0.73, 1.2, 3.66, pins=["right"])
    s.wall("DoorShut", 1.83, 1.2, 1.46, 0.35)
    s.wall("DoorOpening", 1.83, 1.2, 1.46, 0.35, active=False,
           extra=[s.mover((1.83, 1.2), (3.4, 1.2), 0.8, mode="one", from_start=False)])
    s.switch("Switch", -0.6, -1.6, s.ingame("DoorShut"), s.ingame("DoorOpening"))
    for name, x, y, w, h in (("CageLeft", -1.15, -1.6, 0.2, 1.3), ("CageRight", -0.05, -1.6, 0.2, 1.3),
                             ("CageTop", -0.6, -1.05, 1.3, 0.2), ("CageBottom", -0.6, -2.15, 1.3, 0.2)):
        s.wall(name, x, y, w, h)
    s.fail("Guard", -1.9, 2.0, 0.45, 0.45,
           extra=[s.mover((-1.9, 2.0), (0.6, 2.0), 1.3, mode="turn")])
    s.pin("PinHigh", 1.25, 2.7, relational=["ShelfPinRight"])
    s.drag(-2.0, -3.0)
    s.drag(-2.0, 0.4)
    s.drag(1.8, 0.3)
    s.drag(1.8, 3.05)
    s.drag(-0.8, 2.95)


def finale(s):
    """Finale"""
    s.comment = ("round the sliding bar on its pin, the switch for the door, through it and "
                 "past the pendulum to the goal")
    s.start, s.hand, s.goal = (-0.4, -4.1), (-0.4, -3.3), (0.4, 2.8)
    s.fail("Slider", -1.0, -1.6, 1.8, 0.24, extra=[s.mover((-1.0, -1.6), (0.2, -1.6), 1.2)])
    s.pin("SliderPin", 1.7, -1.6, relational=["StartPoint"])
    s.spiked_wall("Shelf", -0.73, 1.3, 3.66, pins=["right"])
    s.wall("DoorShut", 1.83, 1.3, 1.46, 0.35)
    s.wall("DoorOpening", 1.83, 1.3, 1.46, 0.35, active=False,
           extra=[s.mover((1.83, 1.3), (3.4, 1.3), 0.8, mode="one", from_start=False)])
    s.switch("Switch", 1.9, -0.2, s.ingame("DoorShut"), s.ingame("DoorOpening"))
    arm = s.group("Pivot", -1.3, 3.45, extra=[s.swing(-35, 35, 1.1)])
    s.fail("PendulumArm", 0, -0.8, 0.22, 1.6, parent=arm["children"])
    s.fail("Guard", -1.2, -0.2, 0.5, 0.5)
    s.drag(1.8, -2.8)
    s.drag(1.9, -0.2)
    s.wait(0.9)
    s.drag(1.8, 0.6)
    s.drag(1.8, 2.4)
    s.drag(0.4, 2.8)


LAYOUTS = [first_drag, around_the_corner, sidestep, zigzag, wrong_way, cup, slalom, serpentine,
           sliding_bar, door_switch, pendulum, patrol, orbit, traffic_light,
           inside_the_ring, rope_switch, sliding_gates, windmill, guard_lane, three_corners,
           over_the_orbit, two_lights, swing_gate, ring_maze, two_switches, hairpin,
           busy_crossing, lights_out, night_watch, finale]
