"""Small builders for UI objects in the shipped style (1920 x 1080 reference pixels)."""


def rt(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(sprite, color=None, raycast=True, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = "sprites/" + sprite
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size, color="#1d2b53", align="MiddleCenter", bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "bold": bold}


def obj(name, components, children=None, active=True):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label(name, value, pos, size, font, color="#1d2b53", align="MiddleCenter"):
    return obj(name, [rt(pos, size), text(value, font, color, align)])


def icon(name, sprite, pos, size):
    return obj(name, [rt(pos, size), image(sprite, raycast=False, aspect=True)])


def call(target, component, method, arg=None):
    c = {"target": target, "method": method}
    if component:
        c["component"] = component
    if arg is not None:
        c["arg"] = arg
    return c


def round_button(name, pos, sprite_icon, caption, calls, size=150, light=False, amin=(0.5, 0.5)):
    comps = [rt(pos, (size, size), amin), image("ui/button_round.svg"), {"type": "Button", "onClick": calls}]
    children = [icon("Icon", sprite_icon, (0, 3), (size * 0.55, size * 0.55))]
    if caption:
        children.append(obj("Label", [rt((0, -6), (230, 42), (0.5, 0), (0.5, 0), (0.5, 1)),
                                      text(caption, 34, "#ffffff" if light else "#1d2b53", "UpperCenter")]))
    return obj(name, comps, children)


def dim(alpha=0.6):
    return obj("Dim", [full(), image("ui/shade.svg", [1, 1, 1, alpha])])
