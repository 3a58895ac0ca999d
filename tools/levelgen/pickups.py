"""The pickups, the player's power-up effects and the segments that use them.

make_level.py calls install() with its own globals before it writes anything: the effects join the
player template, and the pickup templates are written next to the segments.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")

# Lengths and amounts, in one place.
MAGNET_RADIUS = 3.5      # world units around the player
MAGNET_PULL = 9.0        # units per second
SHIELD_RADIUS = 0.95


def _ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def _play(target, sound):
    return {"target": target, "component": "SoundSFXGame2D", "method": "PlaySoundSFX", "arg": sound}


def _sound_player(name, types):
    return {"name": name, "components": [{"type": "SoundSFXGame2D", "_rangeSound": 14, "_listTypeSound": [
        {"typeSound": t, "isLoop": False, "listSound": [{"aC": f"sounds/{c}.json", "volume": v}]} for t, c, v in types]}]}


# --- the player's effects -------------------------------------------------------------------------

EFFECT_SOUNDS = [("heal", "pickup", 0.8), ("life", "pickup", 0.9), ("power start", "powerup_start", 0.8),
                 ("power end", "powerup_end", 0.8), ("magnet start", "powerup_start", 0.7),
                 ("shield start", "powerup_start", 0.8)]


def _effect(name, kind, fields, start=None, end=None, layer=None, radius=None, looks=()):
    fx = "Body/Effects/Sound"
    comp = {"type": "EffectItems" + kind, **fields,
            "_eventStartEffect": [_play(fx, s) for s in ([start] if start else [])],
            "_eventEndEffect": [_play(fx, s) for s in ([end] if end else [])]}
    comps = []
    if radius:
        comps.append({"type": "CircleCollider2D", "radius": radius, "isTrigger": True})
    comps.append(comp)
    obj = {"name": name, "active": False, "components": comps, "children": list(looks)}
    if layer:
        obj["layer"] = layer
    return obj


def effect_looks():
    """The sprite children of each effect; empty until the art exists."""
    return {}


def player_effects():
    looks = effect_looks()
    effects = [
        _effect("Hp", "Hp", {"_timeEffect": 0.8}, start="heal", looks=looks.get("Hp", ())),
        _effect("Life", "Life", {"_timeEffect": 1.2}, start="life", looks=looks.get("Life", ())),
        _effect("Magnet", "Magnet", {"speedMove": MAGNET_PULL}, start="magnet start", end="power end",
                layer="Magnet", radius=MAGNET_RADIUS, looks=looks.get("Magnet", ())),
        _effect("Power", "Power", {}, start="power start", end="power end", looks=looks.get("Power", ())),
        # The end also comes when the shield strikes: the strike's own sound is the enemy's.
        _effect("Shield", "Shield", {}, start="shield start", end="power end", layer="Shield",
                radius=SHIELD_RADIUS, looks=looks.get("Shield", ())),
    ]
    manager = {"type": "PlayerEffectManager"}
    for e in ("Hp", "Life", "Magnet", "Power", "Shield"):
        manager["_effectItems" + e] = _ref("Body/Effects/" + e, "EffectItems" + e)
    return {"name": "Effects", "components": [manager], "children": effects + [_sound_player("Sound", EFFECT_SOUNDS)]}


def add_effects_to_player(path):
    with open(path) as f:
        doc = json.load(f)
    body = next(c for c in doc["root"]["children"] if c["name"] == "Body")
    prop = next(c for c in body["components"] if c["type"] == "PlayerProperty")
    prop["_playerEffectManager"] = _ref("Body/Effects", "PlayerEffectManager")
    body["children"] = [c for c in body["children"] if c["name"] != "Effects"] + [player_effects()]
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


# --- hooking into make_level ----------------------------------------------------------------------

def install(g):
    write_player = g["write_player"]

    def write_player_with_effects():
        write_player()
        add_effects_to_player(os.path.join(ROOT, "prefabs/player/player.json"))

    g["write_player"] = write_player_with_effects
