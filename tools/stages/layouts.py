"""The stage layouts; LAYOUTS at the end gives the play order. Each function receives a fresh
Stage and places its pieces and the hand's way through it (the stored solution and the hint
line).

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
    s.switch("Switch", -1.8, -2.2, *s.door("Door", 1.8, 1.5, 1.4, 0.35, (3.3, 1.5)))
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
    s.swing_track("PendulumTrack", (-0.6, 3.4), 3.2, -30, 30)
    s.drag(1.8, -2.2)
    s.drag(1.9, 0.0)
    s.drag(1.9, 2.8)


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
    s.comment = ("a comet circles the whole field: stay inside its ring, over the wall and in "
                 "under the ledge")
    s.zoom = 8.1  # the comet on the 4 x 2 ring stays clear of the side walls
    s.start, s.hand, s.goal = (-2.0, 0.0), (-1.4, -0.2), (2.6, -1.2)
    s.spiked_wall("Divider", 0, -0.3, 0.35, 2.6, pins=["top-left", "top-right"])
    s.spiked_wall("Ledge", 2.7, -0.3, 3.0, pins=["left"])
    s.fail("Comet", 0, 2.0, 0.5, 0.5)
    s.orbit_test("CometPath", s.ingame("Comet"))
    s.drag(-1.0, 1.3)
    s.drag(0, 1.5)
    s.drag(0.7, 0.9)
    s.drag(0.7, -1.0)
    s.drag(2.6, -1.2)


def rope_switch(s):
    """The caged switch"""
    s.comment = ("the switch is caged, but the rope passes over walls: sweep it across the "
                 "switch to open the door, then go through")
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.7)
    s.spiked_wall("Shelf", -0.73, 1.2, 3.66, pins=["right"])
    s.switch("Switch", -0.6, -1.6, *s.door("Door", 1.83, 1.2, 1.46, 0.35, (3.4, 1.2)))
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


def ring_maze(s):
    """The ring maze"""
    s.comment = "inside the comet's ring: over the first wall, under the second, never outside"
    s.zoom = 8.1  # the comet on the 4 x 2 ring stays clear of the side walls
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
    low = s.door("DoorLow", -1.83, -1.0, 1.46, 0.35, (-3.4, -1.0), mark=1)
    s.spiked_wall("Shelf", -0.73, 1.4, 3.66, pins=["right"])
    high = s.door("DoorHigh", 1.83, 1.4, 1.46, 0.35, (3.4, 1.4), mark=2)
    s.switch("SwitchLow", 1.8, -2.6, *low, mark=1)
    s.switch("SwitchHigh", 1.8, 0.2, *high, mark=2)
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


def night_watch(s):
    """Night watch"""
    s.comment = ("sweep the rope over the caged switch, go through the door, and keep the rope "
                 "above the guard on the high pin")
    s.start, s.hand, s.goal = (0, -4.1), (0, -3.3), (-0.8, 2.95)
    s.spiked_wall("Shelf", -0.73, 1.2, 3.66, pins=["right"])
    s.switch("Switch", -0.6, -1.6, *s.door("Door", 1.83, 1.2, 1.46, 0.35, (3.4, 1.2)))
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


FINALE_WAIT = 1.1


def finale(s):
    """Finale"""
    s.comment = ("round the sliding bar on its pin, across to the switch that sets the door "
                 "going, back under the door and through it while it stands open, past the "
                 "pendulum to the goal")
    s.start, s.hand, s.goal = (-0.4, -4.1), (-0.4, -3.3), (0.4, 2.8)
    s.fail("Slider", -1.0, -1.6, 1.8, 0.24, extra=[s.mover((-1.0, -1.6), (0.2, -1.6), 1.2)])
    s.pin("SliderPin", 1.7, -1.6, relational=["StartPoint"])
    s.spiked_wall("Shelf", -0.73, 1.3, 3.66, pins=["right"])
    s.switch("Switch", -1.9, 0.6, *s.door("Door", 1.83, 1.3, 1.46, 0.35, (3.4, 1.3),
                                          duration=1.0, cycles=True))
    arm = s.group("Pivot", -1.3, 3.45, extra=[s.swing(-35, 35, 1.1)])
    s.fail("PendulumArm", 0, -0.8, 0.22, 1.6, parent=arm["children"])
    s.swing_track("PendulumTrack", (-1.3, 3.45), 1.6, -35, 35)
    s.drag(1.8, -2.8)
    s.drag(1.9, -0.6)
    s.drag(-1.9, 0.6)
    s.drag(1.8, 0.5)
    s.wait(FINALE_WAIT)
    s.drag(1.85, 2.4, 0.45)
    s.drag(0.4, 2.8)

def shut_behind(s):
    """Don't touch"""
    s.comment = ("the plate by the wall shuts the gate in the gap when the hand or the rope "
                 "touches it: keep both clear of it on the way up")
    s.start, s.hand, s.goal = (0, -4.0), (0, -3.3), (-1.5, 2.6)
    s.spiked_wall("Shelf", -0.73, 1.2, 3.66, pins=["right"])
    s.switch("Trap", 1.95, -0.6, *s.door("Gate", 1.83, 1.2, 1.46, 0.35, (3.4, 1.2),
                                            closes=True, duration=0.5))
    s.fail("Post", -1.2, -1.2, 0.5, 0.5)
    s.drag(0.9, -1.0)
    s.drag(1.8, 0.3)
    s.drag(1.8, 2.4)
    s.drag(-1.5, 2.6)


BUSY_DOOR_WAIT = 1.35


def timed_door(s):
    """The busy door"""
    s.comment = ("the switch sets the door sliding open and shut for good: wait under it and "
                 "slip through while it stands open")
    s.start, s.hand, s.goal = (0, -4.0), (0, -3.3), (-0.8, 2.8)
    s.spiked_wall("Shelf", -0.8, 1.5, 3.5, pins=["right"])
    s.switch("Switch", -1.8, -2.2, *s.door("Door", 1.8, 1.5, 1.4, 0.35, (3.3, 1.5),
                                           duration=1.1, cycles=True))
    s.drag(-1.8, -2.2, 1.0)
    s.drag(1.8, 0.5, 1.4)
    s.wait(BUSY_DOOR_WAIT)
    s.drag(1.85, 2.4, 0.45)
    s.drag(-0.8, 2.8)


def back_out(s):
    """Back out"""
    s.comment = ("the switch lies past the shelf's end, the door it opens is back below: after "
                 "pressing it, come back round the pin so the rope lets go of it")
    s.start, s.hand, s.goal = (-0.6, -4.0), (-0.6, -3.3), (1.8, -3.2)
    s.spiked_wall("Shelf", 0.8, -1.0, 3.5, pins=["left"])
    s.switch("Switch", 1.8, 0.4, *s.door("Door", 0.85, -2.96, 0.35, 3.575, (0.85, -7.0)))
    s.drag(-1.9, -2.0)
    s.drag(-1.9, 0.3)
    s.drag(1.8, 0.4)
    s.wait(0.8)
    s.drag(-1.9, 0.3)
    s.drag(-1.9, -2.0)
    s.drag(0.2, -2.4)
    s.drag(1.8, -3.2)


def lift(s):
    """The lift"""
    s.comment = ("no pin at the shelf's end, but one rides up and down beside it: catch the "
                 "rope on it while it is high and cross to the goal before it sinks")
    s.start, s.hand, s.goal = (0, -4.0), (0, -3.3), (-1.5, 2.6)
    s.spiked_wall("Shelf", -0.68, 0.5, 3.76)
    s.pin("Lift", 1.5, -1.2, relational=["StartPoint"],
          extra=[s.mover((1.5, -1.2), (1.5, 2.6), 1.8)])
    s.drag(2.05, -0.6)
    # Go up with the lift as it rises past the hand, whenever the player started.
    s.waitfor("Lift", "y < -0.2")
    s.waitfor("Lift", "y > -0.2")
    s.drag(2.05, 2.5, 0.7)
    s.drag(-1.5, 2.6, 1.2)


def boulder(s):
    """The boulder"""
    s.comment = ("the orange boulder at the shelf's end holds the rope like a pin; the dark "
                 "rock by the wall does not")
    s.start, s.hand, s.goal = (0.4, -4.0), (0.4, -3.3), (-1.5, 2.6)
    s.spiked_wall("Shelf", -1.1, 0.6, 2.9)
    s.rock("Boulder", 0.75, 0.6, 0.8, hookable=True)
    s.rock("Stone", 2.2, -1.4, 0.6)
    s.drag(1.7, -1.0)
    s.drag(1.75, 1.9)
    s.drag(-1.5, 2.6)


def loop(s):
    """Full circle"""
    s.comment = ("the rope starts inside the box and the goal lies under it, walled off on the "
                 "right: out of the opening, over the top, down the left and in below")
    s.start, s.hand, s.goal = (-0.4, -0.5), (0.3, 0.4), (0.0, -2.9)
    s.spiked_wall("BoxTop", 0, 1.15, 2.35, pins=["right-top", "left-top"])
    s.spiked_wall("BoxLeft", -1.0, -0.025, 0.35, 2.7, pins=["bottom-left"])
    s.spiked_wall("BoxBottom", 0, -1.2, 2.35)
    s.wall("BoxRight", 1.0, -0.75, 0.35, 1.2)
    s.spiked_wall("Fence", 1.0, -3.0, 0.35, 3.5)
    s.drag(1.8, 0.4)
    s.drag(1.9, 2.3)
    s.drag(-1.9, 2.3)
    s.drag(-1.9, -2.3)
    s.drag(0.0, -2.9)


def shortcut(s):
    """The shortcut"""
    s.comment = ("the gap by the wall lets the hand through, but the rope follows it straight "
                 "onto the spikes at the gap's edge; go round the far end instead")
    s.start, s.hand, s.goal = (-1.2, -4.0), (-1.2, -3.3), (-1.2, 2.6)
    s.spiked_wall("Shelf", 0.025, 0.4, 2.95, pins=["right"])
    s.fail("Crown", -1.3, 0.4, 0.4, 0.5)
    s.drag(1.5, -1.0)
    s.drag(2.05, 1.3)
    s.drag(-1.2, 2.6)


LAYOUTS = [first_drag, around_the_corner, sidestep, pendulum, boulder, sliding_bar, shortcut,
           orbit, door_switch, zigzag, rope_switch, traffic_light, cup, shut_behind,
           inside_the_ring, lift, sliding_gates, timed_door, back_out, guard_lane, three_corners,
           slalom, over_the_orbit, two_switches, ring_maze, hairpin, busy_crossing, serpentine,
           loop, night_watch, finale]
