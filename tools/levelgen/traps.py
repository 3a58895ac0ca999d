"""Segments with traps: bombs, falling rocks and stairs, spikes, kill zones, moving, swinging and
spinning blades. make_level.py merges them into its segment list through install().

A part may carry "wake": a list of calls (method, and component or arg; "child" to make it on a child)
that the segment's start point makes on that part when the player enters the segment; install() wires
them and drops the key.
"""

EXPLOSION = "prefabs/traps/explosion.json"


def install(ns):
    """Wraps make_level's segment() so that start points wake the parts marked "wake" (and the
    blast template is written with the segments), and returns the trap segments."""
    base = ns["segment"]
    written = []

    def segment(name, length, parts):
        if not written:
            written.append(EXPLOSION)
            ns["write"](EXPLOSION, explosion(ns["sound_player"], ns["play"], ns["sprite"]))
        calls = []

        def walk(obj, path):
            for call in obj.pop("wake", []):
                call = dict(call)
                child = call.pop("child", None)
                calls.append(dict(call, target=path + "/" + child if child else path))
            for child in obj.get("children", []):
                walk(child, path + "/" + child["name"])

        for part in parts:
            walk(part, part["name"])
        doc = base(name, length, parts)
        if calls:
            start = doc["root"]["children"][0]
            point = next(c for c in start["components"] if c["type"] == "SetPointTileMap")
            point["eventCollider"] = calls
        return doc

    ns["segment"] = segment
    return segments(ns["roof"], ns["sound_player"], ns["play"], ns["sprite"])


def wake(component):
    return {"component": component, "method": "ActivitedObject"}


def play_call(sound):
    # Made on the part's "Sound" child.
    return {"child": "Sound", "component": "SoundSFXGame2D", "method": "PlaySoundSFX", "arg": sound}


def explosion(sound_player, play, sprite):
    return {"root": {"name": "Explosion", "components": [
        {"type": "ExplossionBoom", "_timeEffect": 0.6, "_eventExplossion": [play("Sound", "blast")]},
        sprite("traps/explosion.svg", 20)],
        "children": [sound_player("Sound", [("blast", [("explosion", 1.0)], False)])]}}


def bomb(name, x, top, fuse, sound_player, sprite, rng=2.2, damage=25):
    """A bomb standing on a roof whose top is `top`; lit when the player enters the segment."""
    return {"name": name, "position": [x, top + 0.45], "components": [
        {"type": "BoxCollider2D", "size": [0.62, 0.62], "offset": [0, -0.05]},
        sprite("traps/bomb.svg", 4),
        {"type": "TrapBoom", "_timeWaitExplossion": fuse, "_rangeDamage": rng, "_damage": damage,
         "_objExplossion": EXPLOSION, "_objCountdown": {"ref": name + "/Fuse"}}],
        "children": [{"name": "Fuse", "components": [sprite("traps/bomb_fuse.svg", 5)]},
                     sound_player("Sound", [("tick", [("bomb_tick", 0.8)], True)])],
        "wake": [wake("TrapBoom"), play_call("tick")]}


def rock(name, x, y, speed, sound_player, play, sprite, damage=20):
    """A rock that appears at (x, y) when the player enters the segment and drops straight down."""
    return {"name": name, "position": [x, y], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True},
        sprite("traps/rock.svg", 6),
        {"type": "TrapRockFall", "directionMove": [0, -1], "speedMove": speed, "damage": damage,
         "_eventCollision": [play(name + "/Sound", "thud")]}],
        "children": [sound_player("Sound", [("fall", [("rock_fall", 0.8)], False), ("thud", [("step_drop", 1.0)], False)])],
        "wake": [wake("TrapRockFall"), play_call("fall")]}


def stairs(name, x, top, count, sound_player, play, sprite, gap=1.6, every=0.7, speed=4):
    """Stone slabs 1.5 wide bridging a gap from x, which drop one after another once the player
    enters the segment."""
    steps = [{"name": "Step%d" % k, "layer": "Floor", "position": [k * gap, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "BoxCollider2D", "size": [1.5, 0.42], "offset": [0, 0.02]},
        sprite("traps/stair_step.svg", 3)]} for k in range(count)]
    return {"name": name, "position": [x + 0.75, top - 0.25], "components": [
        {"type": "TrapStairsFall", "speedFall": speed, "timeEffectFall": every,
         "listStairFall": [{"ref": "%s/Step%d" % (name, k)} for k in range(count)],
         "_eventStairFall": [play(name + "/Sound", "crumble")]}],
        "children": steps + [sound_player("Sound", [("crumble", [("rock_fall", 0.6)], False)])],
        "wake": [wake("TrapStairsFall")]}


def spikes(name, x, top, width, sprite):
    """A strip of spikes on a roof: deadly once, then gone until the segment comes round again."""
    return {"name": name, "position": [x + width / 2, top + 0.25], "components": [
        {"type": "BoxCollider2D", "size": [width - 0.1, 0.4], "isTrigger": True},
        {"type": "SpriteRenderer", "sprite": "sprites/traps/spikes.svg", "drawMode": "Tiled", "size": [width, 0.5],
         "sortingOrder": 4},
        {"type": "TrapDie"}]}


def kill_zone(name, x, width, y=-4.3):
    """A live field at the bottom of a gap: kills the player, enemies and enemy shots alike. On
    "Floor", the one layer enemy shots meet besides the player's."""
    return {"name": name, "layer": "Floor", "position": [x + width / 2, y], "components": [
        {"type": "BoxCollider2D", "size": [width, 0.8], "isTrigger": True},
        {"type": "SpriteRenderer", "sprite": "sprites/traps/kill_zone.svg", "drawMode": "Tiled", "size": [width, 1],
         "sortingOrder": 4},
        {"type": "TrapDieAll"}]}


def saw_mover(name, x, y, points, sound_player, play, sprite, damage=20, mode="Loop"):
    """A spinning saw carried along a path: the path and its mover on the outer object, the spin on
    the blade inside."""
    return {"name": name, "position": [x, y], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TrapMovePath", "_StypeMove": mode,
         "_listPointMoveEditor": [{"localTarget": [dx, dy], "speedMove": s} for dx, dy, s in points]},
        {"type": "TrapMoveDamage", "damage": damage, "_trapMovePath": {"ref": name, "component": "TrapMovePath"},
         "_eventCollision": [play(name + "/Sound", "blade")]}],
        "children": [{"name": "Blade", "components": [
            {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True},
            sprite("traps/saw_blade.svg", 5)]},
            sound_player("Sound", [("blade", [("blade", 0.9)], False), ("whir", [("blade", 0.35)], True)])],
        "wake": [play_call("whir")]}


def saw_spinner(name, x, y, sound_player, sprite, damage=20, speed=20):
    """A saw spinning in place on a post (the post is drawn by the pillar below it)."""
    return {"name": name, "position": [x, y], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "CircleCollider2D", "radius": 0.5, "isTrigger": True},
        sprite("traps/saw_blade.svg", 5),
        {"type": "TrapRotation", "_damage": damage, "_speedRotaion": speed}],
        "children": [sound_player("Sound", [("whir", [("blade", 0.35)], True)])],
        "wake": [play_call("whir")]}


def pendulum(name, x, y, amplitude, speed, sound_player, play, sprite, damage=25):
    """A blade hanging 3.3 units below its pivot at (x, y), swinging either side of straight down."""
    return {"name": name, "position": [x, y], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "TrapPendulum", "damage": damage, "rotation": amplitude, "speedRotation": speed,
         "_eventCollision": [play(name + "/Sound", "blade")]}],
        "children": [
            {"name": "Arm", "position": [0, -1.64], "components": [sprite("traps/pendulum.svg", 5)]},
            {"name": "Edge", "position": [0, -2.9], "components": [
                {"type": "BoxCollider2D", "size": [1.1, 0.7], "isTrigger": True}]},
            sound_player("Sound", [("blade", [("blade", 1.0)], False)])]}


def segments(roof, sound_player, play, sprite):
    s, p, sp = sound_player, play, sprite
    return {
        # Two bombs on a long roof, lit as the player arrives: each goes off about when the player
        # reaches it (the view runs 2.5 units a second, the player some 7 units behind its front).
        "bomb_roof": (24, ([roof("RoofA", 0, 24, -3), bomb("BombA", 10, -3, 7.0, s, sp),
                                bomb("BombB", 17.5, -3, 10.0, s, sp)])),
        # Rocks drop from above the view onto a roof with a gap.
        "rock_slide": (24, ([roof("RoofA", 0, 9, -3), roof("RoofB", 13, 11, -2.5),
                                 rock("RockA", 9, 12, 3, s, p, sp), rock("RockB", 16, 14, 3, s, p, sp)])),
        # A gap bridged by slabs that drop one after another over a kill zone.
        "crumbling_stairs": (24, ([roof("RoofA", 0, 6, -3), stairs("Stairs", 6.4, -3, 6, s, p, sp),
                                       kill_zone("Zone", 6, 10), roof("RoofB", 16, 8, -2.5)])),
        # A saw runs up and down over the roof; another spins on a chimney.
        "saw_run": (22, ([roof("RoofA", 0, 22, -3), saw_mover("SawA", 8, -2.3, [(0, 3.2, 2.2)], s, p, sp),
                              {"name": "Post", "layer": "Floor", "position": [15.5, -2.4], "components": [
                                  {"type": "BoxCollider2D", "size": [0.6, 1.2]},
                                  sprite("terrain/pillar.svg", 2, mode="Tiled", size=[0.6, 1.2])]},
                              saw_spinner("SawB", 15.5, -1.3, s, sp)])),
        # Two pendulums swing under a high beam, out of step.
        "pendulum_hall": (24, ([roof("RoofA", 0, 24, -3.2),
                                    {"name": "Beam", "layer": "Floor", "position": [12, 4.2], "components": [
                                        {"type": "BoxCollider2D", "size": [14, 0.8]},
                                        sprite("terrain/beam.svg", 2, mode="Tiled", size=[14, 0.8])]},
                                    pendulum("SwingA", 8, 3.8, 42, 6, s, p, sp),
                                    pendulum("SwingB", 16, 3.8, 42, 6, s, p, sp)])),
        # Spikes on the roofs and a kill zone in the pit between them, then a bomb to cap it.
        "spike_pit": (24, ([roof("RoofA", 0, 8, -3), spikes("SpikesA", 4, -3, 2, sp),
                                kill_zone("Zone", 8, 6), roof("RoofB", 14, 10, -2.6), spikes("SpikesB", 16.5, -2.6, 1.5, sp),
                                bomb("Bomb", 21, -2.6, 11.0, s, sp)])),
        # A saw on a closed loop over a gap with crumbling slabs.
        "saw_bridge": (24, ([roof("RoofA", 0, 7, -3), stairs("Stairs", 7.4, -3, 5, s, p, sp, every=0.9),
                                 kill_zone("Zone", 7, 9), roof("RoofB", 16, 8, -2.8),
                                 saw_mover("Saw", 10, 1.5, [(3, -1, 1.8), (6, 0.5, 1.8)], s, p, sp, mode="ClosedLoop")])),
    }
