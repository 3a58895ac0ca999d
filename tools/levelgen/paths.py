"""Segments with things that travel on waypoint paths: moving platforms and drifting clouds.
make_level.py merges these into its segment list; the pieces it already has are passed in."""


def platform(name, x, y, points, mode="Loop"):
    """A hovering platform 3 units wide whose top is at y + 0.34; points: [(dx, dy, speed)].
    It must sit directly under the segment root: its driver finds it by name."""
    return {"name": name, "layer": "Floor", "position": [x, y], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BoxCollider2D", "size": [2.94, 0.4], "offset": [0, 0.14]},
        {"type": "SpriteRenderer", "sprite": "sprites/terrain/platform_moving.svg", "sortingOrder": 2},
        {"type": "TrapMovePath", "_StypeMove": mode,
         "_listPointMoveEditor": [{"localTarget": [dx, dy], "speedMove": s} for dx, dy, s in points]},
        {"type": "PlatformMove", "_trapMovePath": {"ref": name, "component": "TrapMovePath"}}]}


def cloud(name, art, x, y, points, mode="ClosedLoop"):
    """A cloud behind the roofs, drifting on its own path."""
    return {"name": name, "position": [x, y], "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/world/" + art, "sortingOrder": -3},
        {"type": "CloudMove", "_StypeMove": mode,
         "_listPointMoveEditor": [{"localTarget": [dx, dy], "speedMove": s} for dx, dy, s in points]}]}


def segments(roof, deco):
    return {
        # A ferry across a wide gap: the platform shuttles between the two roofs under a drifting cloud.
        "sky_ferry": (24, [roof("RoofA", 0, 6, -3), platform("Ferry", 8, -3.4, [(8, 0.6, 1.6)]),
                           roof("RoofB", 18, 6, -2.8), cloud("Cloud", "cloud_small.svg", 6, 2.6,
                                                            [(4, 0.4, 0.5), (9, 0, 0.5)], "Loop"),
                           deco("Ac", "ac_unit.svg", 21, -2.4)]),
        # Stepping stones that rise and sink out of step with each other.
        "lift_steps": (24, [roof("RoofA", 0, 5, -3.2), platform("LiftA", 7.5, -3.4, [(0, 1.6, 1.0)]),
                            platform("LiftB", 12.5, -1.8, [(0, -1.6, 1.0)]),
                            roof("RoofB", 16, 8, -2.2), cloud("Cloud", "cloud_long.svg", 14, 3.0,
                                                              [(-6, 0.3, 0.35)], "Loop")]),
    }
