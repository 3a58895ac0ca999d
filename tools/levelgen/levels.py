"""The level mode: the cities and their levels, the finish screen with its gift boxes, the start car,
and the map of cities in the main menu.

A level is a list of stretches laid one after the other from the start roof to the finish line
(see CITIES below and docs/levels.md). Each stretch is a few roofs, optionally with a checkpoint
that wakes the enemies and traps placed on it. The scenes are written on the shared level skeleton.

    python3 tools/levelgen/make_level.py     # writes these too
"""
import json
import os

import enemies
import traps
from make_level import ROOT, FLOOR_BOTTOM, write, ref, sprite, play, sound_player
from ui_parts import rt, full, image, text, obj, label, icon, call, round_button, dim

# --- the cities -----------------------------------------------------------------------------------
# name: the save key and the map's caption; art: the sprite prefix of tools/artgen/cities.py;
# deco: its two rooftop decorations (sprite, width, height in units); price 0 = unlocked from the start.
# Each level: (lives, bullets, stretches). A stretch is (kind, wake) where wake names the
# sleepers placed on it (see SLEEPERS); a checkpoint before the stretch wakes them.
CITIES = [
    {"key": "maple", "name": "Maple Heights", "price": 0, "deco": [("maple_planter.svg", 1.6, 1.0), ("maple_dish.svg", 1.2, 1.2)],
     "levels": [
         (3, 5, [("flat", None), ("gap", None), ("flat", None), ("steps_up", None), ("gap", None), ("steps_down", None)]),
         (3, 5, [("flat", None), ("gap", "enemy"), ("steps_up", None), ("gap", "enemy"), ("flat", None), ("wide_gap", None)]),
         (3, 5, [("flat", None), ("gap", "trap"), ("islands", None), ("steps_up", "trap"), ("gap", None), ("flat", None)]),
         (3, 6, [("gap", "enemy"), ("steps_up", "trap"), ("wide_gap", None), ("islands", "enemy"), ("gap", "trap"), ("flat", None)]),
         (3, 6, [("gap", "enemy"), ("islands", "trap"), ("wide_gap", "enemy"), ("pillars", "trap"), ("islands", "both"),
                 ("wide_gap", "enemy"), ("gap", None)]),
     ]},
    {"key": "harbor", "name": "Harbor Bay", "price": 300, "deco": [("harbor_ring.svg", 1.2, 1.2), ("harbor_lamp.svg", 1.1, 1.5)],
     "levels": [
         (3, 5, [("flat", None), ("wide_gap", None), ("islands", None), ("gap", None), ("steps_down", None), ("wide_gap", None)]),
         (3, 5, [("gap", "enemy"), ("islands", None), ("wide_gap", "enemy"), ("steps_up", None), ("gap", "enemy")]),
         (3, 5, [("gap", "trap"), ("pillars", None), ("islands", "trap"), ("wide_gap", None), ("steps_down", "trap")]),
         (3, 6, [("islands", "enemy"), ("wide_gap", "trap"), ("pillars", "enemy"), ("gap", "trap"), ("islands", "both")]),
         (3, 6, [("wide_gap", "enemy"), ("islands", "both"), ("pillars", "trap"), ("wide_gap", "enemy"), ("islands", "both"),
                 ("steps_up", "trap"), ("wide_gap", None)]),
     ]},
    {"key": "neon", "name": "Neon Nights", "price": 600, "deco": [("neon_sign.svg", 1.4, 1.5), ("neon_fan.svg", 1.2, 1.2)],
     "levels": [
         (3, 5, [("wide_gap", None), ("islands", None), ("pillars", None), ("wide_gap", None), ("islands", None), ("gap", None)]),
         (3, 5, [("islands", "enemy"), ("wide_gap", "enemy"), ("pillars", None), ("islands", "enemy"), ("wide_gap", None)]),
         (3, 5, [("islands", "trap"), ("wide_gap", "trap"), ("pillars", None), ("islands", "trap"), ("steps_down", None)]),
         (3, 6, [("wide_gap", "both"), ("islands", "enemy"), ("pillars", "trap"), ("wide_gap", "both"), ("islands", None)]),
         (3, 6, [("islands", "both"), ("wide_gap", "both"), ("pillars", "both"), ("islands", "both"), ("wide_gap", "both"),
                 ("islands", "both"), ("wide_gap", None)]),
     ]},
]


def level_name(city, n):
    return "%s %d" % (city["name"].split()[0], n)


def level_file(city, n):
    return "scenes/levels/%s_%d.json" % (city["key"], n)


# --- terrain ---------------------------------------------------------------------------------------

def roof(art, name, x, width, top):
    h = top - FLOOR_BOTTOM
    return {"name": name, "layer": "Floor", "position": [x + width / 2, top - h / 2],
            "components": [{"type": "BoxCollider2D", "size": [width, h]},
                           sprite("terrain/%s_roof_wall.svg" % art, 0, mode="Tiled", size=[width, h])],
            "children": [{"name": "Top", "position": [0, h / 2 - 0.5],
                          "components": [sprite("terrain/%s_roof_top.svg" % art, 1, mode="Tiled", size=[width, 1])]}]}


def pillar(name, x, bottom, top):
    h = top - bottom
    return {"name": name, "layer": "Floor", "position": [x + 0.5, bottom + h / 2],
            "components": [{"type": "BoxCollider2D", "size": [1, h]},
                           sprite("terrain/pillar.svg", 2, mode="Tiled", size=[1, h])]}


# Each stretch: (length, [(x, width, top)] roofs, [(x, bottom, top)] pillars, where sleepers stand (x, top)).
STRETCHES = {
    "flat": (20, [(0, 20, -3)], [], (12, -3)),
    "gap": (20, [(0, 8, -3), (13, 7, -3)], [], (16, -3)),
    "wide_gap": (24, [(0, 6, -3), (16, 8, -2.5)], [], (20, -2.5)),
    "steps_up": (22, [(0, 6, -3.5), (9, 5, -2.5), (17, 5, -1.5)], [], (19, -1.5)),
    "steps_down": (22, [(0, 6, -1.5), (9, 5, -2.5), (17, 5, -3.5)], [], (19, -3.5)),
    "islands": (24, [(0, 4, -3), (8, 3, -2), (15, 3, -2.5), (21, 3, -3)], [], (16.5, -2.5)),
    "pillars": (22, [(0, 22, -3.5)], [(6, -3.5, -0.5), (13, -3.5, 0.5)], (17, -3.5)),
}


def placed(objs):
    """The enemy and trap builders name an object by the path its references use; in a level those
    are paths from the scene's root, so the object itself takes the last part. The checkpoint wakes
    everything through its interface, so the builders' own wake calls are dropped."""
    def strip(o):
        o.pop("wake", None)
        for c in o.get("children", []):
            strip(c)
    for o in objs:
        o["name"] = o["name"].split("/")[-1]
        strip(o)
    return objs


def sleepers(wake, kind, path, x0, length, roofs, spot, hard):
    """The enemies and traps a checkpoint wakes on a stretch. `hard`: 0 for a city's early levels,
    1 for its fourth, 2 for its last (and 1 more in later cities), which brings flyers and shooters."""
    x, top = x0 + spot[0], spot[1]
    room = x - (x0 + max(rx for rx, w, t in roofs if rx <= spot[0])) - 0.6
    out = []
    if wake in ("enemy", "both"):
        walk = max(0.8, min(2.5, room))
        if hard >= 2 and wake == "both":
            out.append(enemies.bot(path + "/Bot", x, top, [(0, 0, "Move", 0.7), (-walk, 0, "Move", 0.7)]))
        else:
            out.append(enemies.gremlin(path + "/Gremlin", x, top, [(0, 0, "Move", 1.1), (-walk, 0, "Move", 1.1)]))
        if hard >= 1:
            out.append(enemies.bat(path + "/Bat", x0 + length * 0.55, 1.2, [(-3, 1.0, 2.0), (-6, 0, 2.0)]))
        if hard >= 3:
            out.append(enemies.drone(path + "/Drone", x0 + length * 0.8, 2.6, [(-3, 0, 1.3)]))
    if wake in ("trap", "both"):
        if kind in ("gap", "wide_gap", "islands"):
            # A rock drops over the far roof as the player swings across.
            out.append(traps.rock(path + "/Rock", x + 1.2, 5.5, 3.5, sound_player, play, sprite))
        if kind in ("steps_up", "steps_down", "flat", "gap"):
            out.append(traps.bomb(path + "/Bomb", x0 + roofs[0][1] - 1.2, roofs[0][2], 2.5, sound_player, sprite))
        if kind == "pillars":
            out.append(traps.saw_spinner(path + "/Saw", x0 + 13.5, 1.1, sound_player, sprite))
        if kind in ("islands", "wide_gap") and hard >= 1:
            out.append(traps.saw_mover(path + "/SawLift", x0 + length * 0.45, -1.5, [(0, 2.5, 1.5)], sound_player, play,
                                       sprite, mode="Loop"))
    return placed(out)


def stretch(art, city, index, kind, wake, x0, hard):
    length, roofs, pillars, spot = STRETCHES[kind]
    parts = [roof(art, "Roof%d" % i, x0 + x, w, top) for i, (x, w, top) in enumerate(roofs)]
    parts += [pillar("Pillar%d" % i, x0 + x, b, t) for i, (x, b, t) in enumerate(pillars)]
    # A decoration on the first roof, varied by the course's decoration hook.
    deco_x, deco_top = x0 + roofs[0][0] + min(2.5, roofs[0][1] / 2), roofs[0][2]
    name = "Stretch%d" % index
    # An arc of coins over the middle of the stretch, where the swing carries the player.
    for k in range(5):
        t = k / 4.0
        parts.append({"prefab": "prefabs/pickups/coin.json", "name": "Coin%d" % k,
                      "position": [round(x0 + length * (0.35 + 0.3 * t), 2), round(0.2 + 1.2 * (1 - (2 * t - 1) ** 2), 2)]})
    parts.append(decoration(city, "Level/Course/%s/Deco" % name, deco_x, deco_top))
    group = None
    if wake:
        group = {"name": "Sleepers",
                 "children": sleepers(wake, kind, "Level/Course/%s/Sleepers" % name, x0, length, roofs, spot, hard)}
        parts.append(group)
        parts.append({"name": "CheckPoint", "layer": "Marker", "position": [x0 + 1, 0],
                      "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": True},
                                     {"type": "CheckPointActivited",
                                      "listObjActi": [ref("Level/Course/%s/Sleepers" % name)]}],
                      "children": [{"name": "Flag", "position": [0, roofs[0][2] + 0.83],
                                    "components": [sprite("terrain/checkpoint_flag.svg", -1)]}]})
    return {"name": name, "children": parts}, length


def decoration(city, path, x, top):
    (a, wa, ha), (b, wb, hb) = city["deco"]
    # One of the city's two pieces, drawn anew each time the course is set up.
    return {"name": path.split("/")[-1], "position": [x, top],
            "components": [{"type": "StypeRandomObject",
                            "_listObjRandom": [ref("%s/A" % path), ref("%s/B" % path)]}],
            "children": [{"name": "A", "position": [0, ha / 2], "components": [sprite("terrain/" + a, -1)]},
                         {"name": "B", "position": [0, hb / 2], "components": [sprite("terrain/" + b, -1)]}]}


def course(city, plan, hard):
    art = city["key"]
    parts = [roof(art, "StartRoof", -20, 30, -3)]
    hooks = []
    x = 10
    for i, (kind, wake) in enumerate(plan):
        part, length = stretch(art, city, i, kind, wake, x, hard)
        parts.append(part)
        hooks.append({"target": "Level/Course/%s/Deco" % part["name"], "component": "StypeRandomObject", "method": "RandomObj"})
        x += length
    finish_x = x + 4
    parts.append(roof(art, "FinishRoof", x, 30, -3))
    parts.append({"name": "Finish", "layer": "Marker", "position": [finish_x, 0],
                  "components": [{"type": "BoxCollider2D", "size": [0.4, 30], "isTrigger": True},
                                 {"type": "CheckPointFinishGame"}],
                  "children": [{"name": "Gate", "position": [0, -3 + 2.0],
                                "components": [sprite("terrain/finish_gate.svg", -1)]}]})
    parts.append({"prefab": "prefabs/level/car.json", "name": "Car", "position": [-4, -2.4]})
    # The course is one segment: its start resets the checkpoints and draws the decorations.
    return {"name": "Course", "components": [{"type": "TileMapManager"}, {"type": "ObjectEventRandom", "eventRandom": hooks}],
            "children": parts}, finish_x


def level_scene(city, n, lives, bullets, plan):
    art = city["key"]
    hard = CITIES.index(city) + (2 if n == 5 else 1 if n == 4 else 0)
    body, finish_x = course(city, plan, hard)
    music = [{"target": "Level/Camera/Music", "component": "SoundSFXGame2D", "method": "AddSoundMixer", "arg": "Music"},
             play("Level/Camera/Music", "music")]
    overrides = [
        {"path": "GameLevel", "component": "GameLevelManager", "fields": {
            "_lifePlayer": lives, "_bullet": bullets,
            # The car starts play when its animation is done; the music starts with the car.
            "_eventPlayingGame": [call("Level/Course/Car", "CarConfinePlayer", "StartEffect")] + music,
            "_eventGameFinish": [call("Level/Camera/Music", "SoundSFXGame2D", "StopSoundSFX"),
                                 play("Level/Camera/Jingles", "finished")]}},
        {"path": "Camera/Jingles", "component": "SoundSFXGame2D", "fields": {"_listTypeSound": [
            {"typeSound": "life lost", "isLoop": False, "listSound": [{"aC": "sounds/player_killed.json", "volume": 0.9}]},
            {"typeSound": "game over", "isLoop": False, "listSound": [{"aC": "sounds/game_over.json", "volume": 0.9}]},
            {"typeSound": "finished", "isLoop": False, "listSound": [{"aC": "sounds/level_finished.json", "volume": 0.9}]}]}},
        {"path": "Camera/Sky", "component": "SpriteRenderer", "fields": {"sprite": "sprites/backdrop/%s_sky.svg" % art}},
        {"path": "Camera/CityFar", "component": "SpriteRenderer", "fields": {"sprite": "sprites/backdrop/%s_far.svg" % art}},
        {"path": "Camera/CityNear", "component": "SpriteRenderer", "fields": {"sprite": "sprites/backdrop/%s_near.svg" % art}},
        # The level's own course replaces the endless start segment.
        {"path": "Map/Start", "active": False},
    ]
    return {"objects": [{"prefab": "prefabs/managers.json"},
                        {"prefab": "prefabs/level/level_skeleton.json", "name": "Level", "overrides": overrides,
                         "children": [body]}]}


def write_levels():
    names = []
    for city in CITIES:
        for i, (lives, bullets, plan) in enumerate(city["levels"], start=1):
            write(level_file(city, i), level_scene(city, i, lives, bullets, plan))
            names.append((level_name(city, i), level_file(city, i)))
    # The scene list names every level; other entries stay as they are.
    path = os.path.join(ROOT, "project.json")
    with open(path) as fh:
        project = json.load(fh)
    known = {s["name"] for s in project["scenes"]}
    project["scenes"] += [{"name": n, "file": f} for n, f in names if n not in known]
    with open(path, "w") as fh:
        json.dump(project, fh, indent=2)
        fh.write("\n")


# --- the start car ---------------------------------------------------------------------------------

def write_car():
    write("anim/gift_box.json", {
        "parameters": [{"name": "isOpen", "type": "bool"}],
        "defaultState": "closed",
        "states": [
            {"name": "closed", "clip": {"tracks": [
                {"property": "localScale", "path": "Closed", "keys": [{"time": 0, "value": [1, 1]}]},
                {"property": "localScale", "path": "Open", "keys": [{"time": 0, "value": [0, 0]}]},
                {"property": "localRotation", "path": "Closed", "keys": [
                    {"time": 0, "value": 0}, {"time": 0.9, "value": 0}, {"time": 1.0, "value": -6},
                    {"time": 1.1, "value": 6}, {"time": 1.2, "value": 0}]}], "length": 2.0}},
            {"name": "open", "loop": False, "clip": {"tracks": [
                {"property": "localScale", "path": "Closed", "keys": [{"time": 0, "value": [0, 0]}]},
                {"property": "localScale", "path": "Open", "keys": [{"time": 0, "value": [0.6, 0.6]},
                                                                    {"time": 0.15, "value": [1.15, 1.15]},
                                                                    {"time": 0.3, "value": [1, 1]}]}]}}],
        "transitions": [{"from": "closed", "to": "open", "conditions": [{"parameter": "isOpen", "mode": "True"}]},
                        {"from": "open", "to": "closed", "conditions": [{"parameter": "isOpen", "mode": "False"}]}]})
    write("anim/car.json", {
        "defaultState": "arrive",
        "states": [{"name": "arrive", "loop": False, "clip": {
            "tracks": [{"property": "localPosition", "path": "Body", "keys": [
                {"time": 0, "value": [0, 0]}, {"time": 0.3, "value": [0, 0.06]}, {"time": 0.45, "value": [0, 0]},
                {"time": 0.6, "value": [0, 0.06]}, {"time": 0.75, "value": [0, 0]}, {"time": 0.9, "value": [0.08, 0.1]},
                {"time": 1.0, "value": [-0.08, 0]}, {"time": 1.1, "value": [0, 0]}]},
                       {"property": "localScale", "path": "Body", "keys": [
                {"time": 0, "value": [1, 1]}, {"time": 1.0, "value": [1, 1]}, {"time": 1.15, "value": [1.15, 0.85]}]}],
            "events": [{"time": 0.05, "method": "EffectIdleCar"}, {"time": 1.15, "method": "EffectBreakCar"},
                       {"time": 1.2, "method": "PlayGame"}, {"time": 1.25, "method": "EndEffectBreakCar"}],
            "length": 1.3}}]})
    # The pieces fly out along arcs and fall out of the view; nothing removes them.
    tracks, pieces = [], []
    for i, (vx, vy, spin) in enumerate([(-3, 5, 200), (2.4, 6, -260), (0.6, 7, 320), (-1.5, 4, -180)]):
        name = "Piece%d" % i
        keys = [{"time": round(t, 2), "value": [round(vx * t, 3), round(vy * t - 7 * t * t, 3)]}
                for t in [k * 0.15 for k in range(11)]]
        tracks.append({"property": "localPosition", "path": name, "keys": keys})
        tracks.append({"property": "localRotation", "path": name, "keys": [{"time": 0, "value": 0}, {"time": 1.5, "value": spin * 1.5}]})
        pieces.append({"name": name, "components": [sprite("terrain/car_piece.svg", 13)]})
    write("anim/car_pieces.json", {"defaultState": "burst",
                                   "states": [{"name": "burst", "loop": False, "clip": {"tracks": tracks}}]})
    write("prefabs/level/car_pieces.json", {"root": {
        "name": "CarPieces", "components": [{"type": "Animator", "controller": "anim/car_pieces.json"}], "children": pieces}})
    write("prefabs/level/car.json", {"root": {
        "name": "Car",
        "components": [{"type": "Animator", "controller": "anim/car.json"},
                       {"type": "CarConfinePlayer", "objEffectBreakCar": "prefabs/level/car_pieces.json",
                        "_eventEffectIldeCar": [play("Voice", "engine")],
                        "_eventEffectBeakCar": [play("Voice", "crash")]}],
        "children": [{"name": "Body", "components": [sprite("terrain/car.svg", 12)]},
                     {"name": "Voice", "components": [{"type": "SoundSFXGame2D", "_rangeSound": 14, "_listTypeSound": [
                         {"typeSound": "engine", "isLoop": False, "listSound": [{"aC": "sounds/step_drop.json", "volume": 0.7}]},
                         {"typeSound": "crash", "isLoop": False, "listSound": [{"aC": "sounds/explosion.json", "volume": 0.6}]}]}]}]}})


# --- the finish screen -----------------------------------------------------------------------------

def gift(i, x):
    name = "Gift%d" % i
    return obj(name, [rt((x, -140), (180, 172)), image(None, [1, 1, 1, 0]),
                      {"type": "Button", "onClick": [call("Panel/" + name, "CheatRewardGameFinish", "EventButtonOpenCheat")]},
                      {"type": "Animator", "controller": "anim/gift_box.json"},
                      {"type": "CheatRewardGameFinish", "_displayGameFinish": ref(".", "DisplayGameFinish"),
                       "limitGoldRandom": {"x": 10, "y": 41}, "_textGold": ref("Panel/%s/Gold" % name)}],
               [obj("Closed", [rt((0, 0), (180, 172)), image("ui/gift_closed.svg", raycast=False, aspect=True)]),
                obj("Open", [rt((0, 0), (180, 172)), image("ui/gift_open.svg", raycast=False, aspect=True)]),
                obj("Gold", [rt((0, 112), (200, 60)), text("0", 48, "#e09a18")])])


def write_finish_screen():
    stars = [obj("Star%d" % (i + 1), [rt((x, 150 + (18 if i == 1 else 0)), (s, s)), image("ui/icon_star_empty.svg", raycast=False, aspect=True)])
             for i, (x, s) in enumerate([(-170, 130), (0, 160), (170, 130)])]
    panel = obj("Panel", [rt((0, 90), (1000, 760)), image("ui/panel_dialog.svg")], [
        label("Title", "Level complete", (0, 312), (900, 110), 68, "#ffffff"),
        *stars,
        obj("Score", [rt((-230, 24), (400, 80))], [
            icon("Icon", "ui/icon_star_full.svg", (-160, 0), (64, 64)),
            label("Value", "0", (30, 0), (300, 80), 56, "#e0563f", "MiddleLeft")]),
        obj("Gold", [rt((230, 24), (400, 80))], [
            icon("Icon", "ui/icon_coin.svg", (-160, 0), (64, 64)),
            label("Value", "0", (30, 0), (300, 80), 56, "#e09a18", "MiddleLeft")]),
        gift(1, -260), gift(2, 0), gift(3, 260),
        label("Notice", "", (0, -292), (900, 50), 34)])
    buttons = obj("Buttons", [rt((0, -420), (900, 170))], [
        back_key(round_button("Home", (-240, 10), "ui/icon_home.svg", "Home",
                              [call(".", "DisplayGameFinish", "EventButtonHome")], 140, True), "Buttons/Home"),
        round_button("Replay", (0, 10), "ui/icon_restart.svg", "Replay", [call(".", "DisplayGameFinish", "EventButtonResetLevel")], 140, True),
        round_button("Next", (240, 10), "ui/icon_next.svg", "Next", [call(".", "DisplayGameFinish", "EventButtonNext")], 140, True)])
    write("prefabs/screens/game_finish.json", {"root": {
        "name": "GameFinish", "active": False,
        "components": [full(), {"type": "DisplayGameFinish", "typeDisplay": "GameFinish",
                                "_spriteStarUnlock": "sprites/ui/icon_star_full.svg",
                                "_spriteStarLock": "sprites/ui/icon_star_empty.svg",
                                "_imageStar_1": ref("Panel/Star1"), "_imageStar_2": ref("Panel/Star2"),
                                "_imageStar_3": ref("Panel/Star3"), "_textPoint": ref("Panel/Score/Value"),
                                "_textGold": ref("Panel/Gold/Value"), "_objNext": ref("Buttons/Next"),
                                "_textNotificationCheat": ref("Panel/Notice")}],
        "children": [dim(), panel, buttons]}})


# --- the map of cities -----------------------------------------------------------------------------

CITY_SPOTS = [(-540, -10), (0, 80), (540, -10)]


def level_button(city, n, x):
    name = "Level%d" % n
    at = "Board%s/Panel/Levels/%s/" % (city["key"].title(), name)
    stars = [obj("Star%d" % k, [rt((-50 + 50 * (k - 1), -118), (48, 48)), image("ui/icon_star_empty.svg", raycast=False, aspect=True)])
             for k in (1, 2, 3)]
    return obj(name, [rt((x, 40), (160, 160)), image("ui/level_button.svg"),
                      {"type": "Button", "onClick": [call(at[:-1], "LevelInCity", "EventButton")]},
                      {"type": "LevelInCity", "_nameLevelLoading": level_name(city, n), "_isUnlockStart": n == 1,
                       "_objLock": ref(at + "Lock"), "_textLevel": ref(at + "Number"),
                       "_spriteStarUnlock": "sprites/ui/icon_star_full.svg", "_spriteStarLock": "sprites/ui/icon_star_empty.svg",
                       "_imageStar_1": ref(at + "Star1"), "_imageStar_2": ref(at + "Star2"), "_imageStar_3": ref(at + "Star3")}],
               [obj("Number", [rt((0, 4), (150, 100)), text(str(n), 80, "#1d2b53")]),
                obj("Lock", [rt((0, 4), (100, 100)), image("ui/lock.svg", raycast=False, aspect=True)])] + stars)


def back_key(button, path):
    """Escape and the controller's B press this button: the screen's way back (docs/ui.md)."""
    button["components"].append({"type": "KeyBinding", "key": "Escape", "controllerButton": "b", "action": "Click",
                                 "target": ref(path)})
    return button


def board(city):
    xs = [-340, -170, 0, 170, 340]
    panel = obj("Panel", [rt((0, 0), (1000, 640)), image("ui/panel_dialog.svg")], [
        label("Title", city["name"], (0, 254), (900, 110), 64, "#ffffff"),
        obj("Levels", [rt((0, 20), (900, 300))], [level_button(city, n + 1, xs[n]) for n in range(5)]),
        back_key(round_button("Back", (0, -200), "ui/icon_close.svg", None,
                              [call("Board%s" % city["key"].title(), "BoardLevelInCity", "BT_City")], 120),
                 "Board%s/Panel/Back" % city["key"].title())])
    return obj("Board%s" % city["key"].title(), [full(), {"type": "BoardLevelInCity"}], [dim(), panel], active=False)


def city_button(city, i):
    x, y = CITY_SPOTS[i]
    path = "Cities/%s" % city["key"].title()
    return obj(city["key"].title(), [rt((x, y), (340, 340)), image("ui/city_%s.svg" % city["key"]),
                                     {"type": "Button", "onClick": [call(path, "City_Selection_Map", "EventBTPlayCity")]},
                                     {"type": "City_Selection_Map", "_nameCity": city["name"], "_isUnlockStart": city["price"] == 0,
                                      "_goldUnlock": max(city["price"], 1), "_textGold": ref(path + "/Lock/Price"),
                                      "_imageUnlock": ref(path + "/Lock"),
                                      "_boardLevelInCity": ref("Board%s" % city["key"].title(), "BoardLevelInCity"),
                                      "_displayShowBuyCity": ref("BuyCity", "DisplayShowBuyCity")}],
               [obj("Name", [rt((0, -200), (460, 64)), text(city["name"], 46, "#ffffff")]),
                obj("Lock", [rt((0, 0), (340, 340))], [
                    obj("Shade", [rt((0, 0), (300, 300)), image("ui/city_locked.svg", raycast=False)]),
                    icon("Padlock", "ui/lock.svg", (0, 30), (120, 120)),
                    obj("Coin", [rt((-60, -70), (56, 56)), image("ui/icon_coin.svg", raycast=False, aspect=True)]),
                    obj("Price", [rt((40, -70), (160, 60)), text("0", 46, "#ffe08a", "MiddleLeft")])])])


def buy_dialog():
    panel = obj("Panel", [rt((0, 0), (720, 480)), image("ui/panel_small.svg")], [
        label("Title", "New city", (0, 184), (600, 80), 50, "#ffffff"),
        obj("Question", [rt((0, 62), (640, 110)), text("", 40)]),
        obj("Short", [rt((0, -40), (660, 90))], [obj("Text", [rt((0, 0), (660, 90)), text("", 30, "#e0563f")])], active=False),
        round_button("Yes", (-120, -150), "ui/icon_ok.svg", None, [call("BuyCity", "DisplayShowBuyCity", "EventButtonYes")], 110),
        back_key(round_button("No", (120, -150), "ui/icon_no.svg", None,
                              [call("BuyCity", "DisplayShowBuyCity", "EventButtonNo")], 110), "BuyCity/Panel/No")])
    return obj("BuyCity", [full(), {"type": "DisplayShowBuyCity", "textShowNotification": ref("BuyCity/Panel/Question"),
                                    "textShowLoseGold": ref("BuyCity/Panel/Short/Text"),
                                    "objShowLoseGold": ref("BuyCity/Panel/Short")}], [dim(), panel], active=False)


def write_map():
    doc = obj("Map", [full(), {"type": "MenuSelectionMap", "textGold": ref("Top/Gold/Value")}], [
        obj("Sea", [full(), image("ui/map_sea.svg")]),
        obj("Top", [rt((0, -20), (0, 150), (0, 1), (1, 1), (0.5, 1))], [
            label("Title", "Choose a city", (0, 0), (900, 120), 70, "#ffffff"),
            obj("Gold", [rt((-60, 0), (320, 110), (1, 0.5), (1, 0.5), (1, 0.5)), image("ui/panel_small.svg", raycast=False)], [
                icon("Icon", "ui/icon_coin.svg", (-100, 4), (70, 70)),
                label("Value", "0", (40, 4), (200, 80), 52, "#e09a18", "MiddleLeft")]),
            back_key(round_button("Home", (110, 0), "ui/icon_home.svg", None,
                                  [call(".", "MenuSelectionMap", "EventButtonHome")], 130, amin=(0, 0.5)), "Top/Home")]),
        obj("Cities", [full()], [city_button(c, i) for i, c in enumerate(CITIES)]),
        *[board(c) for c in CITIES],
        buy_dialog()], active=False)
    write("prefabs/menus/map.json", {"root": doc})


def write_all():
    write_car()
    write_finish_screen()
    write_map()
    write_levels()


if __name__ == "__main__":
    write_all()
