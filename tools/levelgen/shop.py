"""The in-level shop screen (prefabs/screens/shop.json). make_level.py writes it through pickups.install()
before the skeleton, which lists it among the level's screens."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
PANEL = (920, 800)  # panel_dialog, stretched: header centre 66 px of 636 down; fits 9:20 to 20:9

# key, label, picture, price, amount field and value (health restored or seconds)
GOODS = [
    ("Hp", "Health +40", "sprites/pickups/hp.svg", 30, ("_plussHp", 40)),
    ("Life", "Extra life", "sprites/pickups/life.svg", 80, None),
    ("Bullet", "One bullet", "sprites/pickups/bullet.svg", 5, None),
    ("Power", "Power 6 s", "sprites/pickups/power.svg", 40, ("_timeEffectPower", 6.0)),
    ("Shield", "Shield 10 s", "sprites/pickups/shield.svg", 40, ("_timeEffectShield", 10.0)),
    ("Magnet", "Magnet 10 s", "sprites/pickups/magnet.svg", 30, ("_timeEffectMagnet", 10.0)),
]
REWARD = 50


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def image(sprite, raycast=True, color=None, aspect=False):
    c = {"type": "Image", "sprite": sprite}
    if not raycast:
        c["raycastTarget"] = False
    if color:
        c["color"] = color
    if aspect:
        c["preserveAspect"] = True
    return c


def text(s, size, color="#ffffff", align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align, "bold": True}


def call(method):
    return [{"target": ".", "component": "DisplayShopGame", "method": method}]


def wide_button(name, pos, size, method, children):
    return {"name": name, "components": [rect(pos, size), image("sprites/ui/button_wide.svg"),
                                         {"type": "Button", "pressedSprite": "sprites/ui/button_wide_pressed.svg",
                                          "onClick": call(method)}],
            "children": children}


def good(key, label, picture, price, pos):
    w, h = 405, 116
    return wide_button(key, pos, (w, h), "EventBTBuy" + key, [
        {"name": "Picture", "components": [rect((18, 4), (86, 86), (0, 0.5), (0, 0.5)),
                                           image(picture, raycast=False, aspect=True)]},
        {"name": "Name", "components": [rect((56, 24), (280, 48)), text(label, 32, align="MiddleLeft")]},
        {"name": "Price", "components": [rect((56, -20), (280, 42))], "children": [
            {"name": "Coin", "components": [rect((0, 0), (40, 40), (0, 0.5), (0, 0.5)),
                                            image("sprites/ui/icon_coin.svg", raycast=False)]},
            {"name": "Amount", "components": [rect((50, 0), (260, 44), (0, 0.5), (0, 0.5)),
                                              text(str(price), 34, "#1d2b53", "MiddleLeft")]}]}])


def shop():
    pw, ph = PANEL
    title_y = ph / 2 - 66 * ph / 636
    rows = [150, 22, -106]
    goods, fields = [], {}
    for i, (key, label, picture, price, amount) in enumerate(GOODS):
        x = -214 if i % 2 == 0 else 214
        goods.append(good(key, label, picture, price, (x, rows[i // 2])))
        fields["_coinBuy" + key] = price
        if amount:
            fields[amount[0]] = amount[1]
        fields["_textCoinBuy" + key] = {"ref": f"Panel/{key}/Price/Amount"}
        fields["_imageEffectBuy" + key] = {"ref": f"Panel/{key}/Picture"}
    panel_children = [{"name": "Title", "components": [rect((0, title_y), (900, 100)), text("Shop", 60)]},
                      {"name": "Close", "components": [
                          rect((pw / 2 - 34, ph / 2 - 26), (104, 104)), image("sprites/ui/button_round.svg"),
                          {"type": "Button", "onClick": call("EventBTExitShop")},
                          {"type": "KeyBinding", "key": "Escape", "controllerButton": "b", "action": "Click",
                           "target": {"ref": "Panel/Close"}}],
                       "children": [{"name": "Icon", "components": [
                           rect((0, 2), (57, 57)), image("sprites/ui/icon_close.svg", raycast=False, aspect=True)]}]}]
    panel_children += goods
    panel_children += [
        {"name": "Gold", "components": [rect((-214, -248), (400, 100))], "children": [
            {"name": "Coin", "components": [rect((-150, 0), (80, 80)), image("sprites/ui/icon_coin.svg", raycast=False)]},
            {"name": "Amount", "components": [rect((50, 0), (280, 100)), text("0", 60, "#e09a18", "MiddleLeft")]}]},
        wide_button("Video", (214, -248), (405, 116), "VideoRewared", [
            {"name": "Icon", "components": [rect((22, 5), (70, 70), (0, 0.5), (0, 0.5)),
                                            image("sprites/ui/icon_video.svg", raycast=False)]},
            {"name": "Label", "components": [rect((36, 5), (290, 80)), text(f"+{REWARD} gold", 40)]}]),
    ]
    component = {"type": "DisplayShopGame", "typeDisplay": "Shop",
                 "_colorBuy": [1, 1, 1, 1], "_colorNoBuy": [0.35, 0.35, 0.42, 0.45],
                 "_textShowCoin": {"ref": "Panel/Gold/Amount"}, **fields, "_coinRewared": REWARD,
                 "_eventBuyItems": [{"target": "Till", "component": "SoundSFXGame2D", "method": "PlaySoundSFX",
                                     "arg": "purchase"}]}
    return {"root": {"name": "Shop", "active": False,
                     "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    component],
                     "children": [{"name": "Dim", "components": [
                         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                         image("sprites/ui/shade.svg", color=[1, 1, 1, 0.6])]},
                         {"name": "Panel", "components": [rect((0, 0), PANEL), image("sprites/ui/panel_dialog.svg")],
                          "children": panel_children},
                         # A screen's sound is heard wherever the view has scrolled to.
                         {"name": "Till", "components": [{"type": "SoundSFXGame2D", "_rangeSound": 1000000,
                                                          "_listTypeSound": [{"typeSound": "purchase", "isLoop": False,
                                                                              "listSound": [{"aC": "sounds/purchase.json",
                                                                                             "volume": 0.8}]}]}]}]}}


def write_shop():
    path = os.path.join(ROOT, "prefabs/screens/shop.json")
    with open(path, "w") as f:
        json.dump(shop(), f, indent=1)
        f.write("\n")
