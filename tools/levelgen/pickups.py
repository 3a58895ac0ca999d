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

EFFECT_SOUNDS = [("heal", "heal", 0.8), ("life", "life_up", 0.9), ("power start", "powerup_start", 0.8),
                 ("power end", "powerup_end", 0.8), ("magnet start", "magnet_start", 0.7),
                 ("shield start", "shield_up", 0.8)]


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


# --- pickups in the segments -----------------------------------------------------------------------

def _boxes(parts):
    """(left, bottom, right, top) of every solid piece of a segment, from its collider and position."""
    out = []
    for p in parts:
        if p.get("layer") != "Floor":
            continue
        for c in p.get("components", []):
            if c["type"] == "BoxCollider2D":
                w, h = c["size"]
                ox, oy = c.get("offset", [0, 0])
                x, y = p["position"][0] + ox, p["position"][1] + oy
                out.append((x - w / 2, y - h / 2, x + w / 2, y + h / 2))
    return out


def _roofs(parts):
    """(left, right, top) of each roof, left to right."""
    return sorted((l, r, t) for (l, b, r, t), p in zip(_boxes(parts), [p for p in parts if p.get("layer") == "Floor"])
                  if p["name"].startswith("Roof"))


def _free(x, y, boxes, margin=0.45):
    return all(not (l - margin < x < r + margin and b - margin < y < t + margin) for l, b, r, t in boxes)


def coin_arc(prefix, x0, y0, x1, y1, rise, n):
    """n coins on a parabola from (x0, y0) to (x1, y1) that peaks `rise` above the straight line."""
    coins = []
    for i in range(n):
        t = i / (n - 1) if n > 1 else 0.5
        coins.append((round(x0 + (x1 - x0) * t, 2), round(y0 + (y1 - y0) * t + rise * 4 * t * (1 - t), 2)))
    return coins


def swing_coins(length, parts):
    """Coins where a swing carries the hero: an arc over every gap between roofs, and a low arc over
    long stretches of roof, leaving out any coin that would sit in a solid piece."""
    boxes = _boxes(parts)
    roofs = [r for r in _roofs(parts) if r[1] > 0 and r[0] < length]
    spots = []
    for (l0, r0, t0), (l1, r1, t1) in zip(roofs, roofs[1:]):
        if l1 - r0 > 1.0:
            n = max(3, min(7, int((l1 - r0) / 1.2) + 2))
            spots += coin_arc("Gap", r0 - 0.6, t0 + 1.3, l1 + 0.6, t1 + 1.3, 1.8, n)
    for l, r, t in roofs:
        l, r = max(l, 0.5), min(r, length - 0.5)
        if r - l >= 9:
            spots += coin_arc("Run", l + 2, t + 1.0, r - 2, t + 1.0, 1.4, 5)
    kept = [(x, y) for x, y in spots if 0.3 < x < length - 0.3 and _free(x, y, boxes)]
    return [pickup("coin", x, y, f"Coin{i + 1}") for i, (x, y) in enumerate(kept)]


def pickup_segments(roof, pillar, beam, deco):
    """Endless segments built around the pickups; every kind appears in at least one."""
    def coins(points, first=1):
        return [pickup("coin", x, y, f"Coin{first + i}") for i, (x, y) in enumerate(points)]
    return {
        # A magnet before a wide field of coins: with it the hero sweeps them all up.
        "magnet_field": (26, [roof("RoofA", 0, 8, -3), roof("RoofB", 12, 6, -2.5), roof("RoofC", 21, 5, -3),
                              pickup("magnet", 4, -1.6, "Magnet")] +
                         coins([(x, y) for x in (9, 10.5, 12.5, 14.5, 16.5, 18.5) for y in (-0.4, 1.2)])),
        # A power-up at the top of the arc over a long drop: worth the height.
        "power_leap": (26, [roof("RoofA", 0, 7, -3.2), roof("RoofB", 17, 9, -2.4), deco("Board", "billboard.svg", 22, -1.2),
                            pickup("power", 12, 1.6, "Power")] +
                       coins(coin_arc("Leap", 6.4, -1.9, 17.6, -1.1, 3.0, 7))),
        # The shield and a first-aid kit on a roof split by pillars.
        "shield_pillars": (24, [roof("RoofA", 0, 24, -3.3), pillar("PillarA", 8, 1, -3.3, -0.6),
                                pillar("PillarB", 16, 1, -3.3, 0.2), pickup("shield", 4, -2.4, "Shield"),
                                pickup("hp", 12.5, -2.4, "Hp")] +
                           coins(coin_arc("Over", 6.5, 0.4, 10.5, 0.4, 1.0, 4) + coin_arc("Over", 14.5, 1.2, 18.5, 1.2, 1.0, 4))),
        # Supplies on islands: bullets low, the extra life high over the last gap.
        "supply_islands": (26, [roof("RoofA", 0, 5, -2.8), roof("RoofB", 9, 4, -2.2), roof("RoofC", 17, 3, -2.6),
                                roof("RoofD", 23, 3, -3), pickup("bullet", 10.5, -1.5, "Bullet"),
                                pickup("life", 20.5, 1.8, "Life"), pickup("hp", 18.5, -1.9, "Hp")] +
                           coins(coin_arc("HopA", 4.4, -1.5, 9.6, -0.9, 1.6, 4) + coin_arc("HopB", 12.4, -0.9, 17.6, -1.3, 1.6, 4))),
        # Under a low beam: coins in the slot, a magnet at the end for the next stretch.
        "coin_tunnel": (24, [roof("RoofA", 0, 24, -3.2), beam("Ceiling", 6, 10, 0.4),
                             pickup("magnet", 20, -2.2, "Magnet")] +
                        coins([(x, -1.6) for x in (7, 8.5, 10, 11.5, 13, 14.5)])),
        # Gold everywhere over a string of small gaps, one bullet pack on the way.
        "gold_rush": (24, [roof("RoofA", 0, 5, -3), roof("RoofB", 7.5, 4, -2.6), roof("RoofC", 14, 4, -2.2),
                           roof("RoofD", 20.5, 3.5, -2.8), pickup("bullet", 16, -1.2, "Bullet")] +
                      coins(coin_arc("A", 4.2, -1.8, 8.3, -1.4, 1.2, 4) + coin_arc("B", 10.7, -1.4, 14.8, -1.0, 1.2, 4) +
                            coin_arc("C", 17.2, -1.0, 21.3, -1.6, 1.2, 4), 1)),
    }


# --- the effect timers of the status bar ------------------------------------------------------------

def _ui_rect(pos, size, anchor=(0, 0.5), pivot=(0, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def _badge(name, art):
    return {"name": name, "active": False, "components": [_ui_rect((0, 0), (196, 88)),
                                                           {"type": "Image", "sprite": "sprites/ui/effect_badge.svg",
                                                            "raycastTarget": False}],
            "children": [
                {"name": "Icon", "components": [_ui_rect((8, 0), (72, 72)),
                                                {"type": "Image", "sprite": "sprites/pickups/" + art,
                                                 "raycastTarget": False, "preserveAspect": True}]},
                {"name": "Time", "components": [_ui_rect((86, 10), (104, 48)),
                                                {"type": "Text", "text": "0 s", "fontSize": 38, "color": "#ffffff",
                                                 "alignment": "MiddleLeft", "bold": True}]},
                {"name": "Fill", "components": [_ui_rect((88, -24), (94, 12)),
                                                {"type": "Image", "sprite": "sprites/ui/hp_bar_fill.svg",
                                                 "raycastTarget": False, "fillMethod": "Horizontal",
                                                 "fillOrigin": "Left"}]}]}


def effect_timers():
    fields = {"type": "StatusEffectTimers"}
    for e in ("Magnet", "Power", "Shield"):
        fields["_slot" + e] = _ref("Effects/" + e)
        fields["_text" + e] = _ref(f"Effects/{e}/Time")
        fields["_fill" + e] = _ref(f"Effects/{e}/Fill")
    # Under the lives and the health, below the strip, where nothing else is.
    return {"name": "Effects", "components": [_ui_rect((32, -152), (640, 88), (0, 1), (0, 1)), fields],
            "children": [_badge("Magnet", "magnet.svg"), _badge("Power", "power.svg"), _badge("Shield", "shield.svg")]}


def add_effect_timers(path):
    """Adds the timers as the status bar's last child, leaving the hand-written rest of the file as it is."""
    with open(path) as f:
        text = f.read()
    if any(c.get("name") == "Effects" for c in json.loads(text)["root"]["children"]):
        return
    tail = "\n    ]\n  }\n}\n"
    assert text.endswith(tail), path
    child = json.dumps(effect_timers(), indent=1).replace("\n", "\n      ")
    with open(path, "w") as f:
        f.write(text[: -len(tail)] + ",\n      " + child + tail)


# --- hooking into make_level ----------------------------------------------------------------------

def install(g):
    write_player = g["write_player"]

    def write_player_with_effects():
        write_player()
        add_effects_to_player(os.path.join(ROOT, "prefabs/player/player.json"))

    g["write_player"] = write_player_with_effects

    # Coins along the swings of the segments there are, then the segments of this module.
    segments = g["SEGMENTS"]
    for key, (length, parts) in list(segments.items()):
        if key != "start" and not any(p.get("prefab", "").startswith("prefabs/pickups/") for p in parts):
            segments[key] = (length, parts + swing_coins(length, parts))
    segments.update(pickup_segments(g["roof"], g["pillar"], g["beam"], g["deco"]))

    write_segments = g["write_segments"]

    def write_segments_and_pickups():
        write_pickup_templates()
        write_segments()

    g["write_segments"] = write_segments_and_pickups

    write_skeleton = g["write_skeleton"]

    def write_shop_and_skeleton():
        __import__("shop").write_shop()
        add_effect_timers(os.path.join(ROOT, "prefabs/screens/status_bar.json"))
        write_skeleton()

    g["write_skeleton"] = write_shop_and_skeleton
