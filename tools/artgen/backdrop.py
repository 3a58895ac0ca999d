from svg import *
import random

def puff(circles, fill, shade, outline, ow, shift=8):
    out = [circle(x, y, r, outline, outline, ow * 2) for x, y, r in circles]
    out += [circle(x, y, r, shade) for x, y, r in circles]
    out += [circle(x, y - shift * 0.6, r - shift * 0.5, fill) for x, y, r in circles]
    return out

# sky: gradient, sun with a glow, a few soft clouds
defs = (lin("sky", [("0", "#4aa3f0"), ("0.45", "#8fd0f6"), ("0.78", "#ffe2b0"), ("1", "#ffbb85")]) +
        rad("glow", [("0", "#fff6c8", "0.95"), ("0.35", "#ffe9a0", "0.55"), ("1", "#ffd98a", "0")], cx="1440", cy="700", r="460", user=True))
body = [rect(0, 0, 1920, 1080, "url(#sky)"),
        circle(1440, 700, 460, "url(#glow)"),
        circle(1440, 700, 118, "#fff1b0"),
        circle(1440, 700, 98, "#fff8d8")]
clouds = [
    [(260, 250, 60), (330, 215, 80), (420, 240, 62), (480, 262, 42), (200, 275, 36)],
    [(900, 150, 40), (950, 126, 55), (1015, 146, 42)],
    [(1600, 330, 50), (1670, 300, 68), (1745, 325, 52), (1800, 344, 34)],
    [(620, 520, 36), (670, 500, 50), (725, 520, 36)],
]
for c in clouds:
    body.append(g(puff(c, "#ffffff", "#e4ecfb", "#ffffff", 0, 12), extra='opacity="0.75"'))
write("backdrop/sky.svg", 1920, 1080, "\n".join(body), defs)

# skylines: buildings cover 0..2048 exactly, so the seam is always a building edge
def skyline(seed, W, H, minH, maxH, minW, maxW, extras=True):
    rnd = random.Random(seed)
    x, blds = 0, []
    while x < W:
        w = rnd.randint(minW, maxW)
        if W - (x + w) < minW:
            w = W - x
        h = rnd.randint(minH, maxH)
        blds.append((x, w, h))
        x += w
    return blds, rnd

def skyline_path(blds, rnd, H, feat=True):
    d = ["M0 %d" % H]
    for x, w, h in blds:
        top = H - h
        d.append("V%d" % top)
        kind = rnd.random() if feat and w > 60 else 1
        if kind < 0.2:  # stepped crown
            s = w // 4
            d.append("H%dV%dH%dV%d" % (x + s, top - 24, x + w - s, top))
        elif kind < 0.32:  # spire
            m = x + w // 2
            d.append("H%dV%dH%dV%dH%dV%dH%dV%d" % (m - 12, top - 20, m - 3, top - 70, m + 3, top - 20, m + 12, top, ))
        elif kind < 0.44:  # dome
            m = x + w // 2
            d.append("H%dA%d %d 0 0 1 %d %d" % (m - 26, 26, 26, m + 26, top))
        elif kind < 0.56:  # antenna
            m = x + w // 3
            d.append("H%dV%dH%dV%d" % (m, top - 44, m + 4, top))
        d.append("H%d" % (x + w))
    d.append("V%dZ" % H)
    return "".join(d)

# city_far: two pale rows of silhouettes
W, H = 2048, 540
back, rnd = skyline(7, W, H, 200, 420, 70, 160)
front, rnd2 = skyline(11, W, H, 120, 300, 60, 140)
body = [path(skyline_path(back, rnd, H), "#ddd3f2"), path(skyline_path(front, rnd2, H), "#c8bcea")]
# a few pale window strips on the front row
d = []
for x, w, h in front:
    if w < 80:
        continue
    for y in range(H - h + 24, H - 20, 36):
        d.append("M%d %dh%dv8h-%dZ" % (x + 14, y, w - 28, w - 28))
body.append(path("".join(d), "#d8cff1"))
write("backdrop/city_far.svg", W, H, "\n".join(body))

# city_near: deeper buildings with lit windows and light roof ledges
W, H = 2048, 480
blds, rnd = skyline(23, W, H, 160, 400, 110, 220)
cols = ["#8c7cc8", "#7d6cbc", "#9a86cf", "#8473c2"]
body = []
lit, dark, ledge = [], [], []
for i, (x, w, h) in enumerate(blds):
    top = H - h
    body.append(rect(x, top, w, h, cols[i % len(cols)]))
    body.append(rect(x + w - 14, top, 14, h, "#6f5fae", extra='opacity="0.5"'))
    ledge.append("M%d %dh%dv8h-%dZ" % (x, top, w, w))
    if i % 3 == 1:  # a water tank on some roofs
        tx = x + w // 2 - 22
        body.append(path("M%d %dh44v-40h-44ZM%d %dl26 -18l26 18Z" % (tx, top, tx - 4, top - 40), "#6f5fae"))
    cw, ch, gx, gy = 16, 22, 30, 44
    n = max(1, (w - 24) // gx)
    x0 = x + (w - (n * gx - (gx - cw))) // 2
    for ry, y in enumerate(range(top + 28, H - 30, gy)):
        for c in range(n):
            on = rnd.random() < 0.42
            (lit if on else dark).append("M%d %dh%dv%dh-%dZ" % (x0 + c * gx, y, cw, ch, cw))
body.append(path("".join(ledge), "#b3a6e4"))
body.append(path("".join(dark), "#6d5da9"))
body.append(path("".join(lit), "#ffe08a"))
write("backdrop/city_near.svg", W, H, "\n".join(body))

# cloud: a separate puff for parallax layers
c = [(70, 92, 40), (128, 66, 54), (198, 72, 48), (252, 94, 34), (160, 100, 34), (100, 104, 28)]
write("backdrop/cloud.svg", 320, 140, "\n".join(puff(c, "#ffffff", "#dfe8fb", "#b3c6ea", 3, 12)))
