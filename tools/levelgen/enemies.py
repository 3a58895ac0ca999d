"""Segments with enemies, and the templates and animator controllers the enemies use.
make_level.py merges these segments into its list; the pieces it already has are passed in, and so
is its file writer, with which the shots, the death puff and the controllers are written too.

Every segment wakes its enemies with checkpoint lines ("Wake...") that the player crosses, the same
mechanism as the level mode; a segment shown again re-arms them with everything else it resets.
Enemies face left, toward the player; the fish is drawn heading right and turns along its leap."""
import paths

ORDER = 8  # drawn under the player (10), over the roofs
# Flyers, fish and shots move themselves; a dynamic body without gravity still meets the player's
# bullets, which are kinematic (two kinematic bodies never touch).
FLOATING_BODY = {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": True}
HURT_TIME = 0.3  # a hit makes an enemy untouchable this long, so one swing is one hit


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def voice(owner, types):
    """The enemy's sound player; types: (name, clip file, volume)."""
    return {"name": "Voice", "components": [{"type": "SoundSFXGame2D", "_rangeSound": 14, "_listTypeSound": [
        {"typeSound": t, "isLoop": False, "listSound": [{"aC": f"sounds/{c}.json", "volume": v}]} for t, c, v in types]}]}


def hurt_events(name, kind):
    return {"TakeDamageEvent": [call(f"{name}/Voice", "SoundSFXGame2D", "PlaySoundSFX", "hit"),
                                call(name, "Animator", "SetTrigger", "Hurt"),
                                call(name, kind, "StartEnemyUndying", HURT_TIME)],
            "DieEvent": [call(name, kind, "EffectEnemyDie", "prefabs/enemies/puff.json"), call(name, kind, "HideObject")]}


def points(pts):
    return [{"localTarget": [dx, dy], "speedMove": s} for dx, dy, s in pts]


def walker(name, art, kind, x, top, legs, hp, extra=None):
    """A ground enemy standing on a roof whose top is `top`; legs: [(dx, dy, action, speed)], the
    first one only names the first leg's kind (see EnemyMovePath)."""
    fields = {"Hp": hp, "_damage": 15, "_colorFlash": [1, 0.45, 0.45, 1],
              "_enemyMovePath": {"ref": name, "component": "EnemyMovePath"}}
    fields.update(hurt_events(name, kind))
    fields.update(extra or {})
    idle = "ChangeStatusEnemyIdle" if kind == "EnemyMoveLand" else "ChangeStatusIdle"
    return {"name": name, "layer": "Enemy", "position": [x, top + 0.5], "components": [
        {"type": "Rigidbody2D", "mass": 1, "gravityScale": 1, "freezeRotation": True},
        {"type": "BoxCollider2D", "size": [0.7, 0.8], "offset": [0, -0.1], "friction": 0},
        {"type": "SpriteRenderer", "sprite": f"sprites/enemies/{art}_idle.svg", "sortingOrder": ORDER},
        {"type": "Animator", "controller": f"anim/enemy_{art}.json"},
        {"type": "EnemyMovePath",
         "_listPointMoveEditor": [{"localTarget": [dx, dy], "actionMove": a, "speedMove": s} for dx, dy, a, s in legs],
         "_eventActionStartMove": [call(name, kind, "EventAnimatorMove")],
         "_eventActionStartFly": [call(name, kind, "EventAnimatorMove")],
         "_eventActionStartJump": [call(name, kind, "EventAnimatorJump"),
                                   call(f"{name}/Voice", "SoundSFXGame2D", "PlaySoundSFX", "jump")],
         "_eventEndMovePath": [call(name, kind, idle), call(name, kind, "EventAnimatorIdle")]},
        dict(type=kind, **fields)],
        "children": [voice(name, [("hit", "enemy_hit", 0.9), ("jump", "enemy_jump", 0.7)])]}


def gremlin(name, x, top, legs):
    return walker(name, "gremlin", "EnemyMoveLand", x, top, legs, 20)


def bot(name, x, top, legs):
    # One bullet (20) takes any enemy down: the player carries only a handful.
    return walker(name, "bot", "EnemyMoveLandAndAttack", x, top, legs, 20,
                  {"objBullet": "prefabs/enemies/shot_level.json", "_limitTimeAttack": [1.6, 3.2]})


def flyer(name, art, kind, x, y, pts, mode, hp, extra=None):
    fields = {"Hp": hp, "_damage": 15, "_colorFlash": [1, 0.45, 0.45, 1],
              "_enemyMovePath": {"ref": name, "component": "EnemyFlyPath"}}
    fields.update(hurt_events(name, kind))
    fields.update(extra or {})
    return {"name": name, "layer": "Enemy", "position": [x, y], "components": [
        FLOATING_BODY,
        {"type": "CircleCollider2D", "radius": 0.38, "isTrigger": True},
        {"type": "SpriteRenderer", "sprite": f"sprites/enemies/{art}_move_0.svg", "sortingOrder": ORDER},
        {"type": "Animator", "controller": f"anim/enemy_{art}.json"},
        {"type": "EnemyFlyPath", "_StypeMove": mode, "_listPointMoveEditor": points(pts)},
        dict(type=kind, **fields)],
        "children": [voice(name, [("hit", "enemy_hit", 0.9)])]}


def bat(name, x, y, pts, mode="Loop"):
    return flyer(name, "bat", "EnemyFlyMove", x, y, pts, mode, 20)


def drone(name, x, y, pts, mode="Loop"):
    return flyer(name, "drone", "EnemyFlyMoveAndAttack", x, y, pts, mode, 20,
                 {"objBullet": "prefabs/enemies/shot_down.json", "_limitTimeAttack": [2.0, 3.5]})


def fish(name, x, up_dx, up_y, speed=4.5):
    """A fish that leaps out of the gap at x: from below the view up to (x + up_dx, up_y) and back."""
    entry, up = f"{name}Entry", f"{name}Up"
    events = hurt_events(name, "EnemyFish")
    return [{"name": entry, "position": [x, -6.5]}, {"name": up, "position": [x + up_dx, up_y]},
            {"name": name, "layer": "Enemy", "position": [x, -6.5], "components": [
                FLOATING_BODY,
                {"type": "CircleCollider2D", "radius": 0.34, "isTrigger": True},
                {"type": "SpriteRenderer", "sprite": "sprites/enemies/fish_move_0.svg", "sortingOrder": ORDER},
                {"type": "Animator", "controller": "anim/enemy_fish.json"},
                dict(type="EnemyFish", Hp=20, _damage=15, speed=speed, angleSprite=0,
                     tfPointUp={"ref": up}, tfPointEntry={"ref": entry}, **events)],
             "children": [voice(name, [("hit", "enemy_hit", 0.9)])]}]


def wake(name, x, enemies):
    return {"name": name, "layer": "Marker", "position": [x, 0], "components": [
        {"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": True},
        {"type": "CheckPointActivited", "listObjActi": [{"ref": e} for e in enemies]}]}


# Walk left, hop, walk on, then stand.
def stroll(walk=2.5, hop=2.0, rest=1.5, speed=1.3):
    return [(0, 0, "Move", speed), (-walk, 0, "Jump", speed), (-walk - hop, 0, "Move", 1),
            (-walk - hop - rest, 0, "Move", speed)]


def segments(roof, deco, write):
    write_templates(write)
    write_bestiary(write)
    platform, cloud = paths.platform, paths.cloud
    return {
        # Two gremlins stroll toward the player on the roofs of a short gap.
        "gremlin_walk": (22, [roof("RoofA", 0, 12, -3), roof("RoofB", 15, 7, -2.5),
                              gremlin("GremlinA", 10, -3, stroll()),
                              gremlin("GremlinB", 20.5, -2.5, [(0, 0, "Move", 1.2), (-3.5, 0, "Move", 1.2)]),
                              deco("Ac", "ac_unit.svg", 2.5, -2.6),
                              wake("WakeA", 1.0, ["GremlinA"]), wake("WakeB", 11.0, ["GremlinB"])]),
        # A turret bot guards each side of a ferry crossing.
        "bot_ferry": (24, [roof("RoofA", 0, 8, -3), platform("Ferry", 10, -3.4, [(4, 0.4, 1.5)]),
                           roof("RoofB", 17, 7, -2.5),
                           bot("BotA", 7, -3, [(0, 0, "Move", 0.6), (-2.5, 0, "Move", 0.6)]),
                           bot("BotB", 22.5, -2.5, [(0, 0, "Move", 0.8), (-4, 0, "Move", 0.8)]),
                           wake("WakeA", 0.5, ["BotA"]), wake("WakeB", 13.0, ["BotB"])]),
        # Bats flap in loops over a long roof while a cloud drifts past.
        "bat_cloud": (22, [roof("RoofA", 0, 22, -3.2), paths.cloud("Cloud", "cloud_long.svg", 3, 3.2,
                                                                     [(8, 0.4, 0.6)], "Loop"),
                           bat("BatA", 9, 0.5, [(-3, 1.5, 2.2), (-6, 0, 2.2)]),
                           bat("BatB", 17, 1.8, [(-2, -2.5, 2.6), (2, -3, 2.6)], "ClosedLoop"),
                           deco("Antenna", "antenna.svg", 14, -2.2),
                           wake("WakeA", 0.5, ["BatA"]), wake("WakeB", 8.0, ["BatB"])]),
        # Drones hover over two lifts and fire down at whoever rides them.
        "drone_lifts": (24, [roof("RoofA", 0, 6, -3), platform("LiftA", 8, -3.4, [(0, 1.4, 1.0)]),
                             roof("RoofB", 13, 11, -2.2),
                             drone("DroneA", 12, 2.3, [(-4, -0.5, 1.4)]),
                             drone("DroneB", 21, 1.0, [(-2, 1.5, 1.6), (1, 2.2, 1.6)], "ClosedLoop"),
                             wake("WakeA", 1.5, ["DroneA"]), wake("WakeB", 12.0, ["DroneB"])]),
        # Fish leap out of two gaps; a gremlin walks the roof between them.
        "fish_gaps": (24, [roof("RoofA", 0, 5, -3), roof("RoofB", 8, 6, -2.5), roof("RoofC", 17, 7, -3),
                           *fish("FishA", 6.5, 0.5, 0.8), *fish("FishB", 15.5, 0.5, 1.4, 5.0),
                           gremlin("Gremlin", 13, -2.5, [(0, 0, "Move", 1.0), (-3.5, 0, "Move", 1.0)]),
                           deco("Tank", "water_tank.svg", 20.5, -2.0),
                           wake("WakeA", 0.5, ["FishA"]), wake("WakeB", 6.0, ["Gremlin", "FishB"])]),
        # One of each over a ferry: the full gauntlet.
        "gauntlet": (26, [roof("RoofA", 0, 9, -3), platform("Ferry", 10.5, -3.4, [(2.5, 0, 1.2)]),
                          roof("RoofB", 15, 11, -2.5),
                          gremlin("Gremlin", 7.5, -3, [(0, 0, "Move", 1.0), (-3, 0, "Move", 1.0)]),
                          bat("Bat", 12, 1.2, [(-2, 1.2, 2.0)]),
                          *fish("Fish", 14.2, -0.6, 1.0),
                          bot("Bot", 24, -2.5, [(0, 0, "Move", 0.7), (-3, 0, "Move", 0.7)]),
                          drone("Drone", 21, 2.4, [(-3, 0, 1.3)]),
                          wake("WakeA", 0.5, ["Gremlin", "Bat"]), wake("WakeB", 9.0, ["Fish", "Bot", "Drone"])]),
        # Stepping lifts with a bat between them and a bot waiting at the far end.
        "lift_patrol": (24, [roof("RoofA", 0, 6, -3.2), platform("LiftA", 8, -3.4, [(0, 1.5, 1.1)]),
                             platform("LiftB", 12.5, -1.9, [(0, -1.5, 1.1)]), roof("RoofB", 16, 8, -2.4),
                             bat("Bat", 11, 1.5, [(0, -1.8, 1.8)]),
                             bot("Bot", 22, -2.4, [(0, 0, "Move", 0.7), (-3, 0, "Move", 0.7)]),
                             paths.cloud("Cloud", "cloud_small.svg", 16, 3.4, [(-7, 0.3, 0.4)], "Loop"),
                             wake("WakeA", 1.0, ["Bat"]), wake("WakeB", 12.0, ["Bot"])]),
    }


# --- the templates made at run time and the animator controllers ----------------------------------

def shot(rotation):
    return {"root": {"name": "Shot", "layer": "Enemy", "rotation": rotation, "components": [
        {"type": "BulletEnemyFlyAndAttack", "damage": 10, "_timeExits": 4, "_speedMove": 4.5, "_directionMove": [1, 0]},
        {"type": "CircleCollider2D", "radius": 0.16, "isTrigger": True},
        FLOATING_BODY,
        {"type": "SpriteRenderer", "sprite": "sprites/enemies/shot.svg", "sortingOrder": 12},
        {"type": "Animator", "controller": "anim/enemy_shot.json"},
        {"type": "SoundSFXGame2D", "_rangeSound": 14, "_listTypeSound": [
            {"typeSound": "shot", "isLoop": False, "listSound": [{"aC": "sounds/enemy_shot.json", "volume": 0.8}]}]}]}}


def looks(art, frames_move=2):
    return {
        "idle": {"name": "idle", "clip": {"frames": [f"sprites/enemies/{art}_idle.svg"]}},
        "move": {"name": "move", "clip": {"frameRate": 6, "frames": [f"sprites/enemies/{art}_move_{i}.svg"
                                                                      for i in range(frames_move)]}},
        "attack": {"name": "attack", "clip": {"frames": [f"sprites/enemies/{art}_attack.svg"]}},
        "hurt": {"name": "hurt", "loop": False, "clip": {"length": 0.3, "frames": [f"sprites/enemies/{art}_hurt.svg"]}},
    }


def ground_controller(art):
    """"Action" 0 idle, 1 walk, 2 leap (the attack look); a hit shows the hurt look for a moment."""
    s = looks(art)
    action = [("idle", "Less", 0.5), ("move", None, None), ("attack", "Greater", 1.5)]

    def when(state):
        if state == "idle":
            return [{"parameter": "Action", "mode": "Less", "value": 0.5}]
        if state == "attack":
            return [{"parameter": "Action", "mode": "Greater", "value": 1.5}]
        return [{"parameter": "Action", "mode": "Greater", "value": 0.5},
                {"parameter": "Action", "mode": "Less", "value": 1.5}]

    transitions = [{"from": "Any State", "to": "hurt", "conditions": [{"parameter": "Hurt", "mode": "Trigger"}]}]
    for a, _, _ in action:
        for b, _, _ in action:
            if a != b:
                transitions.append({"from": a, "to": b, "conditions": when(b)})
        transitions.append({"from": "hurt", "to": a, "hasExitTime": True, "exitTime": 1, "conditions": when(a)})
    return {"parameters": [{"name": "Action", "type": "float", "default": 0}, {"name": "Hurt", "type": "trigger"}],
            "defaultState": "idle", "states": [s["idle"], s["move"], s["attack"], s["hurt"]],
            "transitions": transitions}


def flyer_controller(art, attacks):
    """Flying kinds flap from the start; the drone's attack ends with the shot (an animation event)."""
    s = looks(art)
    params = [{"name": "Hurt", "type": "trigger"}]
    transitions = [{"from": "move", "to": "hurt", "conditions": [{"parameter": "Hurt", "mode": "Trigger"}]},
                   {"from": "idle", "to": "hurt", "conditions": [{"parameter": "Hurt", "mode": "Trigger"}]},
                   {"from": "hurt", "to": "move", "hasExitTime": True, "exitTime": 1}]
    states = [s["idle"], s["move"], s["hurt"]]
    if attacks:
        params.append({"name": "isAttack", "type": "bool", "default": False})
        attack = {"name": "attack", "loop": False, "clip": {
            "length": 0.45, "frames": [f"sprites/enemies/{art}_idle.svg", f"sprites/enemies/{art}_attack.svg"],
            "frameRate": 5, "events": [{"time": 0.45, "method": "EndEventAnimationAttack"}]}}
        states.append(attack)
        # Not hurt out of an attack: the shot at its end puts the drone back on its way.
        transitions += [{"from": "move", "to": "attack", "conditions": [{"parameter": "isAttack", "mode": "True"}]},
                        {"from": "hurt", "to": "attack", "conditions": [{"parameter": "isAttack", "mode": "True"}]},
                        {"from": "attack", "to": "move", "conditions": [{"parameter": "isAttack", "mode": "False"}]}]
    return {"parameters": params, "defaultState": "move", "states": states, "transitions": transitions}




def write_templates(write):
    write("prefabs/enemies/shot_level.json", shot(180))
    write("prefabs/enemies/shot_down.json", shot(200))
    write("prefabs/enemies/puff.json", {"root": {"name": "EnemyPuff", "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/enemies/puff_0.svg", "sortingOrder": 13},
        {"type": "Animator", "controller": "anim/enemy_puff.json"},
        {"type": "SoundSFXGame2D", "_rangeSound": 14, "_listTypeSound": [
            {"typeSound": "die", "isLoop": False, "listSound": [{"aC": "sounds/enemy_killed.json", "volume": 0.9}]}]},
        {"type": "TimeEffectEnemyDie", "_timeEffect": 0.45}]}})
    write("anim/enemy_gremlin.json", ground_controller("gremlin"))
    write("anim/enemy_bot.json", ground_controller("bot"))
    write("anim/enemy_bat.json", flyer_controller("bat", False))
    write("anim/enemy_drone.json", flyer_controller("drone", True))
    write("anim/enemy_fish.json", flyer_controller("fish", False))
    # The shot and the puff make their sound as they appear.
    write("anim/enemy_shot.json", {"defaultState": "fly", "states": [{"name": "fly", "loop": False, "clip": {
        "length": 0.1, "events": [{"time": 0, "method": "PlaySoundSFX", "arg": "shot"}]}}]})
    write("anim/enemy_puff.json", {"defaultState": "puff", "states": [{"name": "puff", "loop": False, "clip": {
        "frameRate": 7, "frames": [f"sprites/enemies/puff_{i}.svg" for i in range(3)],
        "events": [{"time": 0, "method": "PlaySoundSFX", "arg": "die"}]}}]})


# --- the bestiary: every kind in every look, for screenshots ----------------------------------------

KINDS = [("gremlin", "EnemyMoveLand"), ("bot", "EnemyMoveLandAndAttack"), ("bat", "EnemyFlyMove"),
         ("drone", "EnemyFlyMoveAndAttack"), ("fish", "EnemyFish")]
LOOKS = ["idle", "move_0", "move_1", "attack", "hurt"]


def text(name, words, x_px, y_px, size=30, width=520, color="#ffffff", bold=False, align="MiddleCenter"):
    """A label on the 1920 x 1080 canvas, centred on (x_px, y_px) from the top left."""
    return {"name": name, "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0.5, 0.5],
         "anchoredPosition": [x_px, -y_px], "sizeDelta": [width, size * 1.6]},
        {"type": "Text", "text": words, "fontSize": size, "bold": bold, "alignment": align, "color": color}]}


def write_bestiary(write):
    px = lambda x: (x + 8) * 120  # world x to canvas px (the view is 16 units over 1920 px)
    py = lambda y: (4.5 - y) * 120
    cols = [-3.6, -1.6, 0.4, 2.4, 4.4]
    rows = [2.55, 1.3, 0.05, -1.2, -2.45]
    world, labels = [], [text("Title", "Bestiary", 960, 50, 56, 1200, bold=True),
                         text("Subtitle", "the five enemy kinds in each look, the shot and the puff they leave", 960,
                              108, 24, 1600, "#c9d3f2")]
    for c, look in zip(cols, LOOKS):
        labels.append(text("Look " + look, look.replace("_", " "), px(c), 160, 26, 220, "#ffc46b", True))
    for r, (art, kind) in zip(rows, KINDS):
        labels.append(text("Kind " + art, kind, px(-6.2), py(r), 24, 320, "#ffffff", True, "MiddleLeft"))
        for c, look in zip(cols, LOOKS):
            world.append({"name": f"{art} {look}", "position": [c, r], "components": [
                {"type": "SpriteRenderer", "sprite": f"sprites/enemies/{art}_{look}.svg"}]})
    labels.append(text("Look extra", "shot · puff", px(6.6), 160, 26, 260, "#ffc46b", True))
    world.append({"name": "shot", "position": [6.6, 2.55], "scale": [1.6, 1.6],
                  "components": [{"type": "SpriteRenderer", "sprite": "sprites/enemies/shot.svg"}]})
    for i in range(3):
        world.append({"name": f"puff {i}", "position": [6.6, 1.3 - 1.25 * i],
                      "components": [{"type": "SpriteRenderer", "sprite": f"sprites/enemies/puff_{i}.svg"}]})
    world.append({"name": "puff live", "position": [6.6, -2.45], "components": [
        {"type": "SpriteRenderer", "sprite": "sprites/enemies/puff_0.svg"},
        {"type": "Animator", "controller": "anim/enemy_puff_loop.json"}]})
    write("anim/enemy_puff_loop.json", {"defaultState": "puff", "states": [{"name": "puff", "clip": {
        "frameRate": 5, "frames": [f"sprites/enemies/puff_{i}.svg" for i in range(3)]}}]})
    write("scenes/bestiary.json", {"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "#1f2a4d"}]},
        {"name": "Enemies", "children": world},
        {"name": "Canvas", "components": [{"type": "RectTransform"},
                                          {"type": "Canvas", "referenceResolution": [1920, 1080],
                                           "matchWidthOrHeight": 0.5}], "children": labels}]})
