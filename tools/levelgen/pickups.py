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


def _sprite(name, order):
    return {"type": "SpriteRenderer", "sprite": "sprites/pickups/" + name, "sortingLayer": "Default", "sortingOrder": order}


def effect_looks():
    """The look of each running effect: the glow and the field behind the hero, the rest in front."""
    return {"Hp": [{"name": "Sparkle", "position": [0, 0.2], "components": [_sprite("hp_sparkle.svg", 11)]}],
            "Life": [{"name": "Sparkle", "position": [0, 0.2], "components": [_sprite("life_sparkle.svg", 11)]}],
            "Magnet": [{"name": "Field", "components": [_sprite("magnet_field.svg", 8)]}],
            "Power": [{"name": "Glow", "components": [_sprite("power_glow.svg", 9)]}],
            "Shield": [{"name": "Bubble", "components": [_sprite("shield_bubble.svg", 11)]}]}


# --- the pickup templates -------------------------------------------------------------------------

# kind: (class, amount field and value, event name, art, trigger radius, sound, spin in degrees/s)
PICKUPS = {
    "coin": ("ItemsGold", ("_gold", 1), "_eventEatCoint", "coin.svg", 0.3, ("coin", "coin", 0.6), 150),
    "hp": ("ItemsHP", ("_hPPluss", 30), "_eventEatItems", "hp.svg", 0.36, ("pickup", "pickup", 0.8), 0),
    "life": ("ItemsLife", None, "_eventEatItems", "life.svg", 0.36, ("pickup", "pickup", 0.9), 0),
    "bullet": ("ItemsBullet", ("_bulletPluss", 3), "_eventEatItems", "bullet.svg", 0.36, ("pickup", "pickup", 0.8), 0),
    "magnet": ("ItemsMagnet", ("_timeEffect", 8.0), "_eventEatItems", "magnet.svg", 0.36, ("pickup", "pickup", 0.8), 0),
    "power": ("ItemsPower", ("_timeEffect", 5), "_eventEatItems", "power.svg", 0.36, ("pickup", "pickup", 0.8), 0),
    "shield": ("ItemsShield", ("_timeEffect", 10.0), "_eventEatItems", "shield.svg", 0.36, ("pickup", "pickup", 0.8), 0),
}


def pickup_template(kind):
    cls, amount, event, art, radius, (sound, clip, volume), spin = PICKUPS[kind]
    items = {"type": cls}
    if amount:
        items[amount[0]] = amount[1]
    items[event] = [_play("Sound", sound)]
    art_components = [_sprite(art, 5)]
    if spin:
        art_components.append({"type": "ItemsRotation", "speedRotation": spin})
    return {"root": {"name": kind.title(), "layer": "Items",
                     "components": [{"type": "CircleCollider2D", "radius": radius, "isTrigger": True}, items],
                     "children": [{"name": "Art", "components": art_components},
                                  _sound_player("Sound", [(sound, clip, volume)])]}}


def write_pickup_templates():
    for kind in PICKUPS:
        path = os.path.join(ROOT, f"prefabs/pickups/{kind}.json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(pickup_template(kind), f, indent=1)
            f.write("\n")


def pickup(kind, x, y, name=None):
    """A pickup placed in a segment (x, y in segment units)."""
    return {"prefab": f"prefabs/pickups/{kind}.json", "name": name or kind.title(), "position": [x, y]}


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

    write_segments = g["write_segments"]

    def write_segments_and_pickups():
        write_pickup_templates()
        write_segments()

    g["write_segments"] = write_segments_and_pickups
