import math, sys
sys.path.insert(0, "/tmp/art")
from svg import *

OW = 4.0  # outline width on world art
SKIN, SKIN_SH = "#ffd2ad", "#f0b28a"
BLUSH = "#ff8a8a"
MOUTH = "#c8324a"

CHARS = {
    "son": dict(r=17, T=20, W=25, thigh=11, shin=11, legW=9, upper=10, fore=10, armW=7,
                shirt="#2ec4a6", shirtSh="#1f9e86", pants="#4a78d0", pantsSh="#3a5fb0",
                shoe="#ff5a4e", shoeSh="#d8413a", hair="#8b4a2b", hairSh="#6e3720",
                sleeve=0.55, pantsFrac=0.55, style="spiky"),
    "sister": dict(r=17, T=25, W=24, thigh=16, shin=16, legW=8, upper=12, fore=12, armW=7,
                   shirt="#ff79b0", shirtSh="#e2578f", pants="#8d5fe0", pantsSh="#7047c0",
                   shoe="#ffd23f", shoeSh="#e8b020", hair="#e8692e", hairSh="#c24f1c",
                   sleeve=0.5, pantsFrac=0.0, style="ponytail", skirt=True),
    "mom": dict(r=16, T=29, W=27, thigh=20, shin=20, legW=9.5, upper=15, fore=15, armW=8,
                shirt="#ffc233", shirtSh="#e89f1c", pants="#2f8f9d", pantsSh="#237380",
                shoe="#ff6b5b", shoeSh="#d94c40", hair="#4a2f45", hairSh="#35202f",
                sleeve=0.6, pantsFrac=1.0, style="long"),
    "dad": dict(r=17, T=35, W=35, thigh=22, shin=22, legW=11.5, upper=17, fore=17, armW=9.5,
                shirt="#3f86e6", shirtSh="#2f68c0", pants="#b9874f", pantsSh="#9a6c3b",
                shoe="#5a3b2a", shoeSh="#42291c", hair="#4a3226", hairSh="#33221a",
                sleeve=1.0, pantsFrac=1.0, style="beard"),
}

# Joint angles in degrees from straight down, positive = towards the facing side (right).
POSES = {
    "idle": dict(lean=0, legF=(6, 0), legB=(-6, -3), armF=(12, 28), armB=(-10, 4), mouth="smile", tail=0),
    "move_0": dict(lean=10, legF=(38, 8), legB=(-28, -75), armF=(-38, -10), armB=(42, 100), mouth="open", tail=28),
    "move_1": dict(lean=10, legF=(-28, -75), legB=(38, 8), armF=(42, 100), armB=(-38, -10), mouth="open", tail=16),
    "portrait": dict(lean=0, legF=(0, 0), legB=(0, 0), armF=(0, 0), armB=(0, 0), mouth="open", tail=-8),
    "fly": dict(lean=12, legF=(-28, -62), legB=(-48, -88), armF=None, armB=None, mouth="open", tail=48),
}

def d(theta):
    t = math.radians(theta)
    return (math.sin(t), math.cos(t))

def add(p, v, k=1.0):
    return (p[0] + v[0] * k, p[1] + v[1] * k)

def lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

def ik(s, gpt, l1, l2, bend=-1):
    dx, dy = gpt[0] - s[0], gpt[1] - s[1]
    dist = min(math.hypot(dx, dy), l1 + l2 - 0.01)
    a = math.atan2(dy, dx)
    cosb = (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist)
    b = math.acos(max(-1, min(1, cosb)))
    ang = a + bend * b
    return (s[0] + l1 * math.cos(ang), s[1] + l1 * math.sin(ang))

def limb(p0, p1, p2, w, upCol, lowCol, frac, cuff=True):
    """A two-segment limb: a navy underlay then the colours; frac = how far the clothing reaches."""
    out = [pline([p0, p1, p2], NAVY, w + 2 * OW)]
    out.append(pline([p0, p1, p2], lowCol, w))
    if frac > 0:
        total = 2.0
        if frac >= 1.0:
            end = p1 if frac == 1.0 else lerp(p1, p2, frac - 1.0)
            pts_ = [p0, p1] if frac == 1.0 else [p0, p1, end]
            # cloth runs to the elbow/knee: butt end so the skin shows below
            out.append(pline(pts_, upCol, w + 0.6, 'stroke-linecap="butt" stroke-linejoin="round"'))
            out.append(circle(p0[0], p0[1], (w + 0.6) / 2, upCol))
            a, b = (pts_[-2], pts_[-1])
        else:
            end = lerp(p0, p1, frac)
            out.append(line(p0[0], p0[1], end[0], end[1], upCol, w + 0.6, cap="butt"))
            out.append(circle(p0[0], p0[1], (w + 0.6) / 2, upCol))
            a, b = p0, end
        if cuff:
            vx, vy = b[0] - a[0], b[1] - a[1]
            n = math.hypot(vx, vy) or 1
            nx, ny = -vy / n * (w / 2 + 0.5), vx / n * (w / 2 + 0.5)
            out.append(line(b[0] - nx, b[1] - ny, b[0] + nx, b[1] + ny, NAVY, 2.2))
    return out

def shoe(ankle, shinTheta, c, col):
    fx, fy = math.cos(math.radians(shinTheta)), -math.sin(math.radians(shinTheta))
    rx, ry = c["legW"] * 0.95, c["legW"] * 0.6
    cx, cy = ankle[0] + fx * rx * 0.45, ankle[1] + fy * rx * 0.45 + 1
    ang = math.degrees(math.atan2(fy, fx))
    return g([ellipse(0, 0, rx, ry, col, NAVY, OW * 0.9), path("M%s %s h%s" % (f(-rx * 0.7), f(ry * 0.15), f(rx * 1.4)), "none", "#ffffff", 1.6, 'stroke-linecap="round" opacity="0.7"')],
             "translate(%s %s) rotate(%s)" % (f(cx), f(cy), f(ang))), cy + ry

def leg(hip, ang, c, front):
    th, sh = ang
    knee = add(hip, d(th), c["thigh"])
    ankle = add(knee, d(sh), c["shin"])
    pants = c["pants"] if front else c["pantsSh"]
    skin = SKIN if front else SKIN_SH
    low = pants if c["pantsFrac"] >= 1.0 else skin
    parts = limb(hip, knee, ankle, c["legW"], pants, low, c["pantsFrac"] if c["pantsFrac"] < 1.0 else 0,
                 cuff=c["pantsFrac"] > 0)
    s, bottom = shoe(ankle, sh, c, c["shoe"] if front else c["shoeSh"])
    parts.append(s)
    return parts, bottom

def arm(sh, elbow, hand, c, front):
    shirt = c["shirt"] if front else c["shirtSh"]
    skin = SKIN if front else SKIN_SH
    parts = limb(sh, elbow, hand, c["armW"], shirt, skin, c["sleeve"])
    parts.append(circle(hand[0], hand[1], c["armW"] / 2 + 1.3, skin, NAVY, OW * 0.8))
    return parts

def head_parts(hx, hy, c, pose, scale=1.0, ow=OW):
    """Head, hair and face; unit-circle hair shapes scaled by r."""
    r = c["r"] * scale
    u = ow / r
    T = "translate(%s %s) scale(%s)" % (f(hx), f(hy), f(r))
    style = c["style"]
    back, front = [], []
    if style == "long":
        rot = {"idle": 0, "move_0": 14, "move_1": 10, "fly": 28, "portrait": 0}[pose]
        back.append(g(path("M-0.75 -0.75C-1.35 -0.3 -1.3 0.75 -1.2 1.45C-0.9 1.62 -0.45 1.6 -0.15 1.45C-0.35 1.0 -0.35 0.6 -0.2 0.2Z",
                             c["hair"], NAVY, u, RJ), "rotate(%s -0.6 -0.7)" % rot))
    if style == "ponytail":
        rot = POSES[pose]["tail"]
        back.append(g([path("M-0.85 -0.72C-1.7 -1.0 -2.35 -0.25 -2.0 0.75C-1.85 0.3 -1.55 0.05 -1.15 -0.05C-1.3 0.35 -1.25 0.6 -1.1 0.8C-0.9 0.3 -0.85 -0.05 -0.8 -0.25Z",
                               c["hair"], NAVY, u, RJ),
                          path("M-1.2 -0.55C-1.65 -0.45 -1.85 0.0 -1.85 0.35", "none", c["hairSh"], u * 0.6, 'stroke-linecap="round"')],
                         "rotate(%s -0.95 -0.5)" % rot))
    # ear side shade and face
    face = [circle(0, 0, 1, SKIN, NAVY, u)]
    face.append(path("M-0.62 0.78A1 1 0 0 1 -0.98 -0.1L-0.7 0.1Z", SKIN_SH))
    face.append(circle(0, 0, 1, "none", NAVY, u))
    face.append(circle(-0.22, 0.16, 0.22, SKIN, NAVY, u * 0.8))
    face.append(path("M-0.28 0.08Q-0.18 0.14 -0.24 0.26", "none", SKIN_SH, u * 0.6, 'stroke-linecap="round"'))
    # hair on top of the head
    if style == "spiky":
        face.append(path("M-1.05 0.3L-1.28 -0.12L-1.02 -0.32L-1.18 -0.72L-0.76 -0.8L-0.72 -1.22L-0.3 -1.04L0.02 -1.4"
                         "L0.3 -1.02L0.74 -1.18L0.74 -0.8L1.14 -0.7L0.9 -0.42L0.66 -0.4L0.52 -0.16L0.34 -0.42L0.12 -0.24"
                         "L-0.02 -0.46L-0.36 -0.16L-0.5 0.3L-0.82 0.52Z", c["hair"], NAVY, u, RJ))
        face.append(path("M-0.9 -0.1L-0.62 -0.55L-0.2 -0.75", "none", c["hairSh"], u * 0.7, 'stroke-linecap="round" stroke-linejoin="round"'))
    elif style == "ponytail":
        face.append(path("M-1.04 0.32C-1.16 -0.6 -0.52 -1.16 0.1 -1.12C0.72 -1.08 1.08 -0.6 1.02 -0.22"
                         "C0.72 -0.42 0.38 -0.46 0.16 -0.62C0.02 -0.38 -0.28 -0.2 -0.42 0.06L-0.5 0.38C-0.7 0.56 -0.94 0.54 -1.04 0.32Z",
                         c["hair"], NAVY, u, RJ))
        face.append(path("M-0.7 -0.5C-0.45 -0.85 -0.05 -0.95 0.3 -0.9", "none", c["hairSh"], u * 0.7, 'stroke-linecap="round"'))
        face.append(circle(-0.98, -0.5, 0.17, "#2ec4a6", NAVY, u * 0.7))
    elif style == "long":
        face.append(path("M-1.06 0.5C-1.2 -0.6 -0.52 -1.16 0.14 -1.13C0.76 -1.08 1.12 -0.55 1.02 -0.06"
                         "C0.76 -0.34 0.44 -0.44 0.26 -0.58C0.1 -0.34 -0.2 -0.2 -0.36 0.06L-0.46 0.62C-0.64 0.82 -0.92 0.8 -1.06 0.5Z",
                         c["hair"], NAVY, u, RJ))
        face.append(path("M-0.75 -0.45C-0.45 -0.85 0.0 -0.95 0.4 -0.85", "none", "#6a4662", u * 0.7, 'stroke-linecap="round"'))
        face.append(circle(-0.22, 0.5, 0.1, "#ffd23f", NAVY, u * 0.5))  # earring
    elif style == "beard":
        face.append(path("M-1.02 0.18C-1.12 -0.7 -0.46 -1.14 0.14 -1.12C0.64 -1.1 1.0 -0.8 0.98 -0.44"
                         "C0.66 -0.6 0.34 -0.56 0.04 -0.56C-0.28 -0.5 -0.44 -0.2 -0.48 0.16Z", c["hair"], NAVY, u, RJ))
        face.append(path("M-0.42 0.36C-0.36 0.9 0.18 1.16 0.6 0.98C0.86 0.84 0.98 0.56 0.99 0.3C0.8 0.56 0.56 0.62 0.3 0.6C0.06 0.58 -0.2 0.52 -0.42 0.36Z",
                         c["hair"], NAVY, u, RJ))
    # face, turned three-quarters to the right
    eyeY = 0.02 if pose != "fly" else -0.04
    for ex in (0.28, 0.68):
        face.append(ellipse(ex, eyeY, 0.11, 0.16, NAVY))
        face.append(circle(ex + 0.04, eyeY - 0.06, 0.045, "#ffffff"))
    browW = u * (0.9 if style == "beard" else 0.6)
    face.append(path("M0.16 -0.28Q0.28 -0.34 0.4 -0.28M0.58 -0.28Q0.7 -0.34 0.82 -0.28", "none", NAVY, browW, 'stroke-linecap="round"'))
    if style == "beard":
        face.append(path("M0.3 0.42Q0.55 0.3 0.86 0.42Q0.62 0.56 0.3 0.42Z", c["hairSh"], NAVY, u * 0.5, RJ))
    else:
        face.append(ellipse(0.84, 0.34, 0.13, 0.08, BLUSH, extra='opacity="0.6"'))
        face.append(ellipse(0.08, 0.36, 0.13, 0.08, BLUSH, extra='opacity="0.6"'))
        if POSES[pose]["mouth"] == "open":
            face.append(path("M0.34 0.42Q0.55 0.46 0.76 0.38Q0.7 0.72 0.52 0.72Q0.36 0.7 0.34 0.42Z", MOUTH, NAVY, u * 0.55, RJ))
        else:
            face.append(path("M0.36 0.44Q0.56 0.62 0.76 0.4", "none", NAVY, u * 0.6, 'stroke-linecap="round"'))
    return g(back, T), g(face, T)

def torso(hip, c, lean):
    W, Tl = c["W"], c["T"]
    parts = []
    parts.append(rect(-W * 0.46, -7, W * 0.92, 13, c["pants"] if c["pantsFrac"] > 0 or not c.get("skirt") else c["pants"], NAVY, OW, rx=5))
    shirt = [rect(-W / 2, -Tl - 3, W, Tl + 3, c["shirt"], rx=W * 0.32),
             rect(-W / 2, -Tl - 3, W * 0.3, Tl + 3, c["shirtSh"], rx=W * 0.15),
             rect(-W / 2, -Tl - 3, W, Tl + 3, "none", NAVY, OW, rx=W * 0.32)]
    parts += shirt
    if c.get("skirt"):
        parts.append(path("M%s -4L%s 10Q0 14 %s 10L%s -4Z" % (f(-W / 2 + 1), f(-W / 2 - 5), f(W / 2 + 5), f(W / 2 - 1)),
                          c["pants"], NAVY, OW, RJ))
        parts.append(path("M%s -2L%s 9" % (f(-W / 2 + 3), f(-W / 2 - 1)), "none", c["pantsSh"], 3, 'stroke-linecap="round"'))
    if c["style"] == "beard":  # collar and buttons on dad's shirt
        parts.append(path("M%s %sL0 %sL%s %s" % (f(-6), f(-Tl - 2), f(-Tl + 6), f(6), f(-Tl - 2)), "#ffffff", NAVY, 2.5, RJ))
        for k in range(3):
            parts.append(circle(2, -Tl + 12 + k * 8, 1.5, NAVY))
    elif c["style"] == "spiky":  # a stripe on the son's tee
        parts.append(rect(-W / 2 + 2, -Tl * 0.55, W - 4, 4, "#ffffff", extra='opacity="0.85"'))
    elif c["style"] == "long":  # a heart on mom's top
        parts.append(path("M6 -%sC3 -%s 2 -%s 6 -%sC10 -%s 9 -%s 6 -%sZ" % (
            f(Tl * 0.45), f(Tl * 0.6), f(Tl * 0.75), f(Tl * 0.68), f(Tl * 0.75), f(Tl * 0.6), f(Tl * 0.45)), "#ff6b5b"))
    elif c["style"] == "ponytail":  # a star on the sister's top
        parts.append(circle(5, -Tl * 0.55, 3.2, "#ffe45c", NAVY, 1.5))
    return g(parts, "translate(%s %s) rotate(%s)" % (f(hip[0]), f(hip[1]), f(lean)))

def character(name, pose):
    c = CHARS[name]
    p = POSES[pose]
    lean = p["lean"]
    hip0 = (47.0, 0.0)
    spine = d(180 - lean)  # unit vector hip -> neck
    # first pass with hip at y 0 to find the lowest shoe, then shift so the feet touch the bottom edge
    def build(hip):
        shoulder = add(add(hip, spine, c["T"] - 5), (0, 0))
        shF = add(shoulder, (2, 0))
        shB = add(shoulder, (-3, 1))
        layers = []
        head = add(add(hip, spine, c["T"] + c["r"] * 0.78), (2, 0))
        if p["armF"] is None:
            # hands meet just above the hair; cartoon arms stretch to get there
            grip = (head[0] + 4, head[1] - c["r"] - 9)
            lF = max(c["upper"], math.hypot(grip[0] - shF[0], grip[1] - shF[1]) * 0.56)
            lB = max(c["upper"], math.hypot(grip[0] - shB[0], grip[1] - shB[1]) * 0.56)
            elF = ik(shF, grip, lF, lF, bend=1)
            elB = ik(shB, grip, lB, lB, bend=-1)
            handF, handB = grip, add(grip, (-2, 4))
        else:
            elF = add(shF, d(p["armF"][0]), c["upper"]); handF = add(elF, d(p["armF"][1]), c["fore"])
            elB = add(shB, d(p["armB"][0]), c["upper"]); handB = add(elB, d(p["armB"][1]), c["fore"])
            grip = None
        legB, bB = leg(add(hip, (-3, 2)), p["legB"], c, False)
        legF, bF = leg(add(hip, (3, 2)), p["legF"], c, True)
        back, face = head_parts(head[0], head[1], c, pose)
        layers += arm(shB, elB, handB, c, False)
        layers += legB + legF
        layers.append(torso(hip, c, lean))
        if grip:  # arms go behind the head so the face stays readable
            frontArm = arm(shF, elF, handF, c, True)
            layers += frontArm[:-1]
            layers += [back, face, frontArm[-1]]
        else:
            layers += [back, face]
            layers += arm(shF, elF, handF, c, True)
        return layers, max(bB, bF), grip
    _, bottom, _ = build(hip0)
    if pose == "fly":
        # the hip stays where it is when standing, so switching looks does not jump
        hipY = 128 - character_bottom(name)[0]
        _, flyBottom, grip = build((hip0[0], hipY))
        top = grip[1] - c["armW"] / 2 - 1.3 - OW * 0.4
        if top < 3:  # the tallest ones hang a little lower so the hands stay in the frame
            hipY += min(3 - top, 128 - flyBottom)
            print("lowered", name, round(min(3 - top, 128 - flyBottom), 1))
        hip0 = (55.0, 0.0)
    else:
        hipY = 128 - bottom
    layers, bottom, grip = build((hip0[0], hipY))
    return layers, grip

def character_bottom(name):
    c = CHARS[name]
    p = POSES["idle"]
    bot = []
    for front, ang, off in ((False, p["legB"], -3), (True, p["legF"], 3)):
        _, b = leg((47 + off, 2), ang, c, front)
        bot.append(b)
    return (max(bot),)

GRIPS = {}
for name in CHARS:
    for pose in ("idle", "move_0", "move_1", "fly"):
        layers, grip = character(name, pose)
        write("characters/%s_%s.svg" % (name, pose), 100, 130, "\n".join(layers))
        if grip:
            GRIPS[name] = grip
print("fly grips:", {k: (round(v[0]), round(v[1])) for k, v in GRIPS.items()})
