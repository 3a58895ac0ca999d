#!/usr/bin/env python3
"""Writes the endless level's templates: the map segments, the level skeleton, the run-long managers,
the player and its bullet, and the "Game Endless" scene. The JSON files it writes are the assets (edit
them by hand freely); this script is a convenience for laying out many similar segments at once.

    python3 tools/levelgen/make_level.py          # from the repository root
"""
import json
import os

import enemies
import paths
import traps

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
FLOOR_BOTTOM = -18.0  # roofs reach below the view, even a tall portrait one, so no floor edge shows


def write(rel, doc):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def sprite(name, order=0, layer="Default", mode=None, size=None, color=None):
    c = {"type": "SpriteRenderer", "sprite": "sprites/" + name, "sortingLayer": layer, "sortingOrder": order}
    if mode:
        c["drawMode"] = mode
    if size:
        c["size"] = size
    if color:
        c["color"] = color
    return c


# --- segment pieces (x is the left edge in segment units, top the walkable height) ---------------

def roof(name, x, width, top):
    h = top - FLOOR_BOTTOM
    return {"name": name, "layer": "Floor", "position": [x + width / 2, top - h / 2],
            "components": [{"type": "BoxCollider2D", "size": [width, h]},
                           sprite("terrain/roof_wall.svg", 0, mode="Tiled", size=[width, h])],
            "children": [{"name": "Top", "position": [0, h / 2 - 0.5],
                          "components": [sprite("terrain/roof_top.svg", 1, mode="Tiled", size=[width, 1])]}]}


def pillar(name, x, width, bottom, top):
    h = top - bottom
    return {"name": name, "layer": "Floor", "position": [x + width / 2, bottom + h / 2],
            "components": [{"type": "BoxCollider2D", "size": [width, h]},
                           sprite("terrain/pillar.svg", 2, mode="Tiled", size=[width, h])]}


def beam(name, x, width, bottom, thickness=0.8):
    return {"name": name, "layer": "Floor", "position": [x + width / 2, bottom + thickness / 2],
            "components": [{"type": "BoxCollider2D", "size": [width, thickness]},
                           sprite("terrain/beam.svg", 2, mode="Tiled", size=[width, thickness])]}


def crate(name, x, top, force):
    # Sits on a roof whose top is `top`; pushes the player with `force` when run into.
    return {"name": name, "layer": "Floor", "position": [x + 0.5, top + 0.5],
            "components": [{"type": "BoxCollider2D", "size": [1, 1]},
                           sprite("terrain/crate.svg", 3),
                           {"type": "ObstacleCamera", "force": force}]}


def deco(name, art, x, y, order=-1):
    return {"name": name, "position": [x, y], "components": [sprite("terrain/" + art, order)]}


def marker(name, kind, x):
    return {"name": name, "layer": "Marker", "position": [x, 0],
            "components": [{"type": "BoxCollider2D", "size": [0.2, 30], "isTrigger": True},
                           {"type": "SetPointTileMap", "_pointTileMap": kind,
                            "_tileMapManager": ref(".", "TileMapManager")}]}


def segment(name, length, parts):
    return {"root": {"name": name, "components": [{"type": "TileMapManager"}],
                     "children": [marker("StartPoint", "Start", 0), marker("EndPoint", "End", length)] + parts}}


SEGMENTS = {
    # The fixed first stretch: a long flat roof to start on, then the first gap.
    "start": (24, [roof("Roof", -12, 30, -3), deco("Tank", "water_tank.svg", -6, -2.0),
                   deco("Antenna", "antenna.svg", 8, -2.0)]),
    "flat_gap": (20, [roof("RoofA", 0, 8, -3), roof("RoofB", 13, 7, -3), deco("Ac", "ac_unit.svg", 3, -2.6)]),
    "steps_up": (22, [roof("RoofA", 0, 6, -3.5), roof("RoofB", 9, 5, -2.5), roof("RoofC", 17, 5, -1.5)]),
    "steps_down": (22, [roof("RoofA", 0, 6, -1.5), roof("RoofB", 9, 5, -2.5), roof("RoofC", 17, 5, -3.5)]),
    "wide_gap": (24, [roof("RoofA", 0, 6, -3), roof("RoofB", 16, 8, -2.5), deco("Board", "billboard.svg", 20, -1.3)]),
    "pillars": (22, [roof("RoofA", 0, 22, -3.5), pillar("PillarA", 6, 1, -3.5, -0.5),
                     pillar("PillarB", 13, 1, -3.5, 0.5), pillar("PillarC", 19, 1, -3.5, -1)]),
    "overhang": (22, [roof("RoofA", 0, 10, -3), beam("Overhang", 4, 6, 0.5), roof("RoofB", 14, 8, -2),
                      deco("Ac", "ac_unit.svg", 17, -1.6)]),
    "low_ceiling": (24, [roof("RoofA", 0, 24, -3.2), beam("CeilingA", 5, 5, 1.2), beam("CeilingB", 14, 6, 0.6)]),
    "bounce_crates": (22, [roof("RoofA", 0, 9, -3), crate("Spring", 6, -3, [0, 450]), roof("RoofB", 14, 8, -2.5),
                           crate("Push", 18, -2.5, [-250, 0])]),
    "islands": (24, [roof("RoofA", 0, 4, -3), roof("RoofB", 8, 3, -2), roof("RoofC", 15, 3, -2.5),
                     roof("RoofD", 21, 3, -3), deco("Antenna", "antenna.svg", 9.5, -1.0)]),
}
SEGMENTS.update(paths.segments(roof, deco))
SEGMENTS.update(enemies.segments(roof, deco, write))


def write_segments():
    for key, (length, parts) in SEGMENTS.items():
        write(f"prefabs/segments/{key}.json", segment("Segment " + key.replace("_", " ").title(), length, parts))


def sound_player(name, types, position=(0, 0)):
    """A child object with a sound player; types: (type name, [clip names], loop)."""
    return {"name": name, "position": list(position), "components": [{"type": "SoundSFXGame2D", "_rangeSound": 14,
            "_listTypeSound": [{"typeSound": t, "isLoop": loop,
                                "listSound": [{"aC": f"sounds/{c}.json", "volume": v} for c, v in clips]}
                               for t, clips, loop in types]}]}


def play(target, sound):
    return {"target": target, "component": "SoundSFXGame2D", "method": "PlaySoundSFX", "arg": sound}


# --- the player ---------------------------------------------------------------------------------

def write_player():
    write("prefabs/player/bullet.json", {"root": {
        "name": "Bullet", "layer": "Bullet",
        "components": [{"type": "BulletPlayer", "_speedMove": 9, "_timeExist": 2},
                       {"type": "CircleCollider2D", "radius": 0.15, "isTrigger": True},
                       {"type": "Rigidbody2D", "bodyType": "Kinematic"},
                       sprite("player/bullet.svg", 12)]}})
    write("prefabs/player/player.json", {"root": {
        "name": "Player",
        "components": [{"type": "PlayerManager", "_selectionCharacter": [
            {"target": "Body", "component": "PlayerProperty", "method": "SelectionAnimation"}]}],
        "children": [
            {"name": "Body", "layer": "Player",
             "components": [
                 {"type": "Rigidbody2D", "mass": 1, "gravityScale": 1.6, "linearDrag": 0.05, "freezeRotation": True,
                  "collisionDetection": "Continuous", "interpolation": "Interpolate"},
                 {"type": "CapsuleCollider2D", "size": [0.6, 1.2], "friction": 0.2},
                 sprite("characters/son_idle.svg", 10),
                 {"type": "Animator", "controller": "anim/player.json"},
                 {"type": "PlayerProperty", "_damage": 10, "_hp": 100,
                  "_tfPointAtack": ref("Body/AttackPoint"), "_tfPointSwing": ref("Body/SwingPoint"),
                  "_layerCheck": ["Enemy"], "_bulletAttack": "prefabs/player/bullet.json", "_damageBullet": 20,
                  "_speedDragLaocetSilk": 3, "_colorFlashUndying": [1, 0.35, 0.35, 1],
                  "eventStartSwing": [play("Body/Voice", "rope shot"), play("Body/Voice", "whoosh"),
                                      {"target": "Rope/Hook", "method": "SetActive", "arg": True}],
                  "eventEndSwing": [play("Body/Voice", "rope release"),
                                    {"target": "Rope/Hook", "method": "SetActive", "arg": False}],
                  "_eventDamage": [play("Body/Voice", "hurt")],
                  "_eventDie": [play("Body/Voice", "hurt")],
                  "_eventDamageable": [play("Body/Voice", "hit")]}],
             "children": [{"name": "SwingPoint", "position": [0.18, 0.3]},
                          {"name": "AttackPoint", "position": [0.45, 0]},
                          sound_player("Voice", [("rope shot", [("rope_shot", 0.8)], False),
                                                 ("whoosh", [("swing_whoosh", 0.6)], False),
                                                 ("rope release", [("rope_release", 0.7)], False),
                                                 ("hurt", [("player_hurt", 1.0)], False),
                                                 ("hit", [("enemy_hit", 0.9)], False),
                                                 ("shot", [("bullet_fired", 0.8)], False)])]},
            {"name": "Rope", "position": [0, 6],
             "components": [
                 {"type": "SpringJoint2D", "connectedBody": ref("Body", "Rigidbody2D"), "anchor": [0, 0],
                  "distance": 5, "frequency": 2.2, "dampingRatio": 0.15},
                 {"type": "LineRenderer", "positions": [[0, 0, 0], [0, -5, 0]], "width": 0.07, "color": "#5a3e2b",
                  "sortingOrder": 9},
                 {"type": "RopeVantor"}],
             # The hook shows only while the rope is out.
             "children": [{"name": "Hook", "active": False, "components": [sprite("player/rope_anchor.svg", 11)]}]}]}})


# --- the level skeleton -------------------------------------------------------------------------

def rect(anchor_min, anchor_max, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def write_skeleton():
    camera = {"name": "Camera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographicSize": 4.5, "backgroundColor": "#9fd8f2"},
                             {"type": "MainCamera", "_withCamera": 8, "speedMove": 2.5,
                              "tfObstanceRight": ref("Camera/WallRight"), "tfObstanceLeft": ref("Camera/WallLeft"),
                              "tfObstanceUpper": ref("Camera/WallUpper")}],
              "children": [
                  {"name": "WallRight", "layer": "Wall", "components": [{"type": "BoxCollider2D", "size": [0.5, 14]}]},
                  {"name": "WallLeft", "layer": "Wall", "components": [{"type": "BoxCollider2D", "size": [0.5, 14]}]},
                  {"name": "WallUpper", "layer": "Wall", "components": [{"type": "BoxCollider2D", "size": [16, 0.5]}]},
                  sound_player("Music", [("music", [("music_play", 0.55)], True)]),
                  sound_player("Jingles", [("life lost", [("player_killed", 0.9)], False),
                                           ("game over", [("game_over", 0.9)], False)]),
                  {"name": "Sky", "position": [0, 0, 10], "scale": [1.6, 2.7],
                   "components": [sprite("backdrop/sky.svg", 0, "Background")]},
                  {"name": "CityFar", "position": [0, -1.2, 9],
                   "components": [sprite("backdrop/city_far.svg", 1, "Background", "Tiled", [40.96, 5.4]),
                                  {"type": "ParallaxScroll", "_factor": 0.12}]},
                  {"name": "CityNear", "position": [0, -2.4, 8],
                   "components": [sprite("backdrop/city_near.svg", 2, "Background", "Tiled", [40.96, 4.8]),
                                  {"type": "ParallaxScroll", "_factor": 0.3}]}]}
    control = {"name": "Control", "active": False,
               "components": [rect((0, 0), (1, 1)), {"type": "Image", "color": [1, 1, 1, 0]},
                              {"type": "DisplayControl", "typeDisplay": "Control",
                               "_objBTAttack": ref("Canvas/Control/Attack")}],
               "children": [{"name": "Attack",
                             "components": [rect((1, 0), (1, 0), (1, 0), (-60, 60), (220, 220)),
                                            {"type": "Image", "sprite": "sprites/ui/attack_button.svg"},
                                            {"type": "Button", "pressedColor": [0.8, 0.8, 0.8, 1], "onClick": [
                                                {"target": "Canvas/Control", "component": "DisplayControl",
                                                 "method": "OnEventBTAttack"},
                                                play("Player/Body/Voice", "shot")]},
                                            {"type": "KeyBinding", "key": "F", "controllerButton": "x",
                                             "action": "Click", "target": ref("Canvas/Control/Attack")}]}]}
    canvas = {"name": "Canvas",
              "components": [{"type": "RectTransform"},
                             {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                             {"type": "KeyBinding", "key": "Space", "controllerButton": "a", "action": "Hold",
                              "target": ref("Canvas/Control")},
                             {"type": "DisplayLevelManager", "_listDisplayGame": [
                                 ref("Canvas/Selection", "DisplayGameBase"), ref("Canvas/Control", "DisplayGameBase")]}],
              "children": [control]}
    # Later screens draw over earlier ones: play screens first, the overlays last.
    screens = [("StatusBar", "status_bar"), ("ButtonPlay", "button_play"), ("Selection", "selection_character"),
               ("GameLoss", "game_loss"), ("Pause", "pause"), ("Shop", "shop"), ("GameOver", "game_over"),
               ("GameFinish", "game_finish")]
    listed = [ref("Canvas/Control", "DisplayGameBase")]
    for name, file in screens:
        if not os.path.exists(os.path.join(ROOT, f"prefabs/screens/{file}.json")):
            continue
        canvas["children"].append({"prefab": f"prefabs/screens/{file}.json", "name": name})
        listed.append(ref(f"Canvas/{name}", "DisplayGameBase"))
    canvas["components"][3]["_listDisplayGame"] = listed
    skeleton = {"root": {"name": "Level", "children": [
        {"name": "Layers", "components": [{"type": "LayerManager"}]},
        {"name": "GameLevel", "components": [{"type": "GameLevelManager", "_lifePlayer": 3, "_bullet": 5,
            "_eventPlayingGame": [
                {"target": "GameLevel", "component": "GameLevelManager", "method": "EventONPlayingGame"},
                {"target": "Camera/Music", "component": "SoundSFXGame2D", "method": "AddSoundMixer", "arg": "Music"},
                play("Camera/Music", "music")],
            # A lost life shows the loss screen for the short wait; the restore hides it with the other screens.
            "_eventGameLose": [play("Camera/Jingles", "life lost"),
                               {"target": "Canvas", "component": "DisplayLevelManager", "method": "ONDisplay",
                                "arg": "GameLoss"}],
            "_eventGameOver": [{"target": "Camera/Music", "component": "SoundSFXGame2D", "method": "StopSoundSFX"},
                               play("Camera/Jingles", "game over")]}]},
        {"name": "PauseOnFocusLoss", "components": [{"type": "PauseOnFocusLoss"}]},
        camera,
        {"name": "Map", "components": [{"type": "MapManager", "_tileMapStart": ref("Map/Start", "TileMapManager"),
                                        "_tfPlayerStart": ref("Map/PlayerStart"),
                                        "_tfStartCamera": ref("Map/CameraStart")}],
         "children": [{"name": "PlayerStart", "position": [-4, -1.8]},
                      {"name": "CameraStart", "position": [0, 0]},
                      {"prefab": "prefabs/segments/start.json", "name": "Start", "position": [-8, 0]}]},
        {"prefab": "prefabs/player/player.json", "name": "Player"},
        canvas]}}
    write("prefabs/level/level_skeleton.json", skeleton)


def write_managers():
    # One object: a second copy brought by a later scene removes all four at once.
    write("prefabs/managers.json", {"root": {"name": "Managers", "components": [
        {"type": "GameManager"}, {"type": "LoadingScenes"}, {"type": "SoundGameManager"}, {"type": "AdmobManager"}]}})


def write_endless():
    randoms = [f"prefabs/segments/{k}.json" for k in SEGMENTS if k != "start"]
    write("scenes/game_endless.json", {"objects": [
        {"prefab": "prefabs/managers.json"},
        {"prefab": "prefabs/level/level_skeleton.json", "name": "Level", "overrides": [
            {"path": "Map", "component": "MapManager", "fields": {"_listTileMapRandom": randoms}}]}]})


SEGMENTS.update(traps.install(globals()))

if __name__ == "__main__":
    __import__("pickups").install(globals())
    __import__("ceilings").install(SEGMENTS, sprite)  # spiked girders over some of the segments
    __import__("levels").write_all()  # the level mode: cities, levels, finish screen, map (levels.py)
    write_segments()
    write_player()
    write_skeleton()
    write_managers()
    write_endless()
