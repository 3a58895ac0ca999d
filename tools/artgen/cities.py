"""The level mode's art: each city's backdrop, roofs and decorations, the start car, the finish
gate, the gift boxes and the map of cities.

    cd tools/artgen && python3 cities.py
"""
import os
import random

import svg
from svg import *

svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

# key: sky stops, far rows, near walls, near shade, ledge, dark and lit windows, roof palette
CITIES = {
    "maple": dict(sky=[("0", "#5fb8f5"), ("0.6", "#b6e3fb"), ("1", "#e9f7ff")], sun=("#fff6c8", 1240, 470),
                  far=("#cfe3f2", "#b5d2ea"), near=["#6f9fc9", "#6491bd", "#7aaad2", "#5f8cb8"], near_sh="#517aa3",
                  ledge="#a9cbe8", dark="#52799f", lit="#fff1a8",
                  wall=("#d9644e", "#bf5240", "#c25541"), cap=("#f3e6c8", "#fff8e6", "#d9c59c"),
                  glass=("#8fd3f5", "#d3f1ff")),
    "harbor": dict(sky=[("0", "#6b5fb5"), ("0.5", "#e48fb0"), ("0.85", "#ffc49a"), ("1", "#ffd9a8")], sun=("#ffe0b8", 720, 610),
                   far=("#d7a7c6", "#c08fb6"), near=["#3f6f86", "#37647b", "#4a7b91", "#335d73"], near_sh="#2a4f62",
                   ledge="#7fb1c4", dark="#2d5569", lit="#ffd47a",
                   wall=("#3e9c9a", "#2f7f7e", "#338886"), cap=("#e9f1e6", "#ffffff", "#bcd2c6"),
                   glass=("#ffd98f", "#fff2cc")),
    "neon": dict(sky=[("0", "#141a3d"), ("0.6", "#2e2a6b"), ("1", "#5b3f8f")], sun=("#f4f1ff", 1220, 460),
                 far=("#3d3a7a", "#332f69"), near=["#2a2556", "#241f4c", "#302a60", "#221d47"], near_sh="#1a163a",
                 ledge="#ff5fb8", dark="#1b1740", lit="#7ff3ff",
                 wall=("#5b4e9a", "#4a3f82", "#4f4489"), cap=("#ff5fb8", "#ffb3df", "#c93f8f"),
                 glass=("#7ff3ff", "#e0fdff")),
}


def skyline(seed, W, minH, maxH, minW, maxW):
    rnd = random.Random(seed)
    x, blds = 0, []
    while x < W:
        w = rnd.randint(minW, maxW)
        if W - (x + w) < minW:
            w = W - x
        blds.append((x, w, rnd.randint(minH, maxH)))
        x += w
    return blds, rnd


def silhouette(blds, rnd, H):
    d = ["M0 %d" % H]
    for x, w, h in blds:
        top = H - h
        d.append("V%d" % top)
        k = rnd.random() if w > 60 else 1
        if k < 0.25:
            s = w // 4
            d.append("H%dV%dH%dV%d" % (x + s, top - 22, x + w - s, top))
        elif k < 0.4:
            m = x + w // 2
            d.append("H%dV%dH%dV%d" % (m - 3, top - 60, m + 3, top))
        d.append("H%d" % (x + w))
    d.append("V%dZ" % H)
    return "".join(d)


def backdrop(key, p, seed):
    defs = lin("sky", p["sky"])
    sx, sy = p["sun"][1], p["sun"][2]
    # The sun (or the moon) with a faint halo. The level stretches the sky 1.6 x 2.7
    # and shows only its middle, so the discs are drawn squashed to look round there.
    body = [rect(0, 0, 1920, 1080, "url(#sky)")]
    k = 2.7 / 1.6
    body.append(ellipse(sx, sy, 30 * k, 30, p["sun"][0], extra='opacity="0.35"'))
    body.append(ellipse(sx, sy, 22 * k, 22, p["sun"][0]))
    if key == "neon":  # stars
        rnd = random.Random(seed)
        for _ in range(70):
            r = rnd.choice([1.5, 2, 2.5])
            body.append(ellipse(rnd.randint(0, 1920), rnd.randint(0, 700), r * 2.7 / 1.6, r, "#ffffff", extra='opacity="0.8"'))
    write("backdrop/%s_sky.svg" % key, 1920, 1080, "\n".join(body), defs)

    W, H = 2048, 540
    back, r1 = skyline(seed, W, 200, 420, 70, 160)
    front, r2 = skyline(seed + 4, W, 120, 300, 60, 140)
    body = [path(silhouette(back, r1, H), p["far"][0]), path(silhouette(front, r2, H), p["far"][1])]
    write("backdrop/%s_far.svg" % key, W, H, "\n".join(body))

    W, H = 2048, 480
    blds, rnd = skyline(seed + 9, W, 160, 400, 110, 220)
    body, lit, dark, ledge = [], [], [], []
    for i, (x, w, h) in enumerate(blds):
        top = H - h
        body.append(rect(x, top, w, h, p["near"][i % 4]))
        body.append(rect(x + w - 14, top, 14, h, p["near_sh"], extra='opacity="0.6"'))
        ledge.append("M%d %dh%dv8h-%dZ" % (x, top, w, w))
        if key == "harbor" and i % 4 == 2:  # a dock crane on some roofs
            body.append(path("M%d %dv-90h6v90ZM%d %dh90v6h-90Z" % (x + 20, top, x + 10, top - 90), p["near_sh"]))
        if key == "neon" and i % 3 == 0:  # a glowing sign board
            body.append(rect(x + 14, top - 46, w - 40, 34, "none", "#ff5fb8", 6, rx=8))
        n = max(1, (w - 24) // 30)
        x0 = x + (w - (n * 30 - 14)) // 2
        for y in range(top + 28, H - 30, 44):
            for c in range(n):
                (lit if rnd.random() < 0.45 else dark).append("M%d %dh16v22h-16Z" % (x0 + c * 30, y))
    body += [path("".join(ledge), p["ledge"]), path("".join(dark), p["dark"]), path("".join(lit), p["lit"])]
    write("backdrop/%s_near.svg" % key, W, H, "\n".join(body))


def bricks(y0, y1, colour):
    d, y, k = [], y0, 0
    while y < y1:
        d.append("M0 %sh100v2H0Z" % f(y))
        off = 25 if k % 2 else 0
        for x in (off, off + 50):
            d.append("M%s %sh2v%sh-2Z" % (f(x), f(y), f(min(25, y1 - y))))
        y += 25
        k += 1
    return path("".join(d), colour)


def roofs(key, p):
    wall, wall_sh, mortar = p["wall"]
    cap, cap_hi, cap_sh = p["cap"]
    glass, glass_hi = p["glass"]
    body = [rect(0, 0, 100, 100, wall), bricks(50, 100, mortar), rect(0, 34, 100, 12, wall_sh),
            rect(0, 0, 100, 26, cap), rect(0, 7, 100, 4, cap_hi), rect(0, 19, 100, 7, cap_sh),
            rect(0, 0, 100, 5, NAVY), rect(0, 24, 100, 4, NAVY)]
    for k in range(4):
        body.append(rect(5 + 25 * k, 28, 15, 10, cap_sh, NAVY, 2.5))
    write("terrain/%s_roof_top.svg" % key, 100, 100, "\n".join(body))
    body = [rect(0, 0, 100, 100, wall), bricks(0, 100, mortar),
            rect(28, 20, 44, 52, cap, NAVY, 4, rx=3), rect(34, 26, 32, 40, glass),
            poly([(34, 56), (52, 26), (60, 26), (34, 64)], glass_hi, extra='opacity="0.8"'),
            line(50, 26, 50, 66, cap, 4, cap="butt"), line(34, 46, 66, 46, cap, 4, cap="butt"),
            rect(23, 70, 54, 7, cap, NAVY, 3, rx=2)]
    write("terrain/%s_roof_wall.svg" % key, 100, 100, "\n".join(body))


def decorations():
    # maple: a planter of round shrubs, and a satellite dish
    body = [rect(10, 62, 140, 34, "#b5653f", NAVY, 4, rx=6), rect(14, 66, 132, 8, "#d98a5c"),
            circle(40, 52, 24, "#4f9e4a", NAVY, 4), circle(80, 42, 30, "#5cb356", NAVY, 4),
            circle(120, 52, 24, "#4f9e4a", NAVY, 4), circle(74, 32, 8, "#8fd486"),
            circle(60, 46, 6, "#ff7a8a", NAVY, 2), circle(104, 40, 6, "#ffd45c", NAVY, 2)]
    write("terrain/maple_planter.svg", 160, 100, "\n".join(body))
    body = [rect(52, 70, 16, 40, "#8d99b8", NAVY, 4), rect(30, 104, 60, 12, "#6c7796", NAVY, 4, rx=3),
            path("M14 58A46 46 0 0 0 100 22Z", "#e8eef8", NAVY, 5, RJ), line(57, 40, 86, 12, NAVY, 4),
            circle(88, 10, 7, "#ff7a5c", NAVY, 3)]
    write("terrain/maple_dish.svg", 120, 120, "\n".join(body))
    # harbor: a life ring on a post, and a signal lamp
    body = [rect(54, 40, 12, 80, "#a86d35", NAVY, 4), circle(60, 44, 34, "#ff6b5b", NAVY, 5),
            circle(60, 44, 16, "none", NAVY, 5), path("M36 20L48 32M84 20L72 32M36 68L48 56M84 68L72 56", "none", "#ffffff", 10),
            circle(60, 44, 34, "none", NAVY, 5)]
    write("terrain/harbor_ring.svg", 120, 120, "\n".join(body))
    body = [rect(44, 50, 22, 90, "#e9f1e6", NAVY, 4), rect(44, 70, 22, 14, "#ff6b5b"), rect(44, 104, 22, 14, "#ff6b5b"),
            rect(44, 50, 22, 90, "none", NAVY, 4), rect(36, 24, 38, 28, "#ffd47a", NAVY, 4, rx=4),
            path("M30 24h50l-25 -20Z", "#3e9c9a", NAVY, 4, RJ), rect(30, 136, 50, 10, "#6c7796", NAVY, 4, rx=3)]
    write("terrain/harbor_lamp.svg", 110, 150, "\n".join(body))
    # neon: a glowing star sign, and a fan unit
    body = [rect(22, 110, 8, 40, "#6c7796", NAVY, 3), rect(110, 110, 8, 40, "#6c7796", NAVY, 3),
            rect(6, 6, 128, 108, "#241f4c", NAVY, 5, rx=14), rect(16, 16, 108, 88, "none", "#ff5fb8", 6, rx=10),
            path("M70 26L78 50L104 50L84 66L92 92L70 76L48 92L56 66L36 50L62 50Z", "none", "#7ff3ff", 6, RJ)]
    write("terrain/neon_sign.svg", 140, 150, "\n".join(body))
    body = [rect(6, 20, 108, 90, "#5b4e9a", NAVY, 5, rx=8), circle(60, 65, 34, "#2a2556", NAVY, 4),
            path("M60 65L60 35M60 65L88 76M60 65L32 76", "none", "#ffb3df", 8), circle(60, 65, 7, "#ff5fb8", NAVY, 3),
            rect(10, 24, 100, 6, "#ffffff", extra='opacity="0.3"', rx=3)]
    write("terrain/neon_fan.svg", 120, 120, "\n".join(body))


def props():
    # the start car: a little van whose back door faces the way ahead (the player bursts out)
    body = [rect(8, 30, 196, 74, "#ff9f43", NAVY, 6, rx=16), rect(10, 70, 192, 32, "#d9772a", rx=12),
            path("M140 34h42a16 16 0 0 1 16 16v20h-58Z", "#c9ecff", NAVY, 5, RJ),
            rect(30, 40, 90, 28, "#fff4e0", NAVY, 4, rx=6), rect(40, 48, 70, 5, "#ff7a5c"), rect(40, 58, 46, 5, "#ff7a5c"),
            rect(24, 96, 168, 26, "#2a2f45", rx=6),
            circle(52, 106, 20, "#2a2f45", NAVY, 5), circle(52, 106, 8, "#b8c3dc"),
            circle(162, 106, 20, "#2a2f45", NAVY, 5), circle(162, 106, 8, "#b8c3dc"),
            rect(196, 76, 14, 12, "#ffe08a", NAVY, 4, rx=3), rect(20, 36, 150, 6, "#ffffff", extra='opacity="0.45"', rx=3)]
    write("terrain/car.svg", 216, 130, "\n".join(body))
    body = [poly([(10, 40), (60, 10), (70, 50), (30, 70)], "#ff9f43", NAVY, 5), poly([(80, 20), (110, 30), (96, 60)], "#c9ecff", NAVY, 4),
            poly([(20, 90), (56, 80), (50, 110)], "#d9772a", NAVY, 4), circle(96, 92, 12, "#2a2f45", NAVY, 4)]
    write("terrain/car_piece.svg", 120, 120, "\n".join(body))
    # the finish gate: two poles and a chequered banner
    body = [rect(8, 20, 16, 380, "#e8eef8", NAVY, 5), rect(216, 20, 16, 380, "#e8eef8", NAVY, 5),
            circle(16, 16, 12, "#ff6b5b", NAVY, 4), circle(224, 16, 12, "#ff6b5b", NAVY, 4),
            rect(24, 40, 192, 80, "#ffffff", NAVY, 5)]
    for r in range(2):
        for c in range(6):
            if (r + c) % 2 == 0:
                body.append(rect(24 + c * 32, 40 + r * 40, 32, 40, NAVY))
    body.append(rect(24, 40, 192, 80, "none", NAVY, 5))
    write("terrain/finish_gate.svg", 240, 400, "\n".join(body))
    # a checkpoint pennant
    body = [rect(8, 10, 8, 150, "#8d99b8", NAVY, 4), path("M16 14L76 34L16 56Z", "#3fbf7f", NAVY, 4, RJ),
            rect(0, 156, 24, 8, "#6c7796", NAVY, 3, rx=2)]
    write("terrain/checkpoint_flag.svg", 80, 166, "\n".join(body))


def gifts():
    def box(open_):
        out = [rect(20, 70, 160, 110, "#ff6b8a", NAVY, 8, rx=10), rect(24, 150, 152, 26, "#e04f70", rx=8),
               rect(88, 70, 24, 110, "#ffd45c", NAVY, 5)]
        if open_:
            out = [circle(100, 66, 56, "#fff1a8", extra='opacity="0.7"'), circle(100, 66, 30, "#ffe066", "#e0a800", 5)] + out
            out += [g([rect(10, 0, 180, 40, "#ff6b8a", NAVY, 8, rx=10), rect(88, 0, 24, 40, "#ffd45c", NAVY, 5)],
                      transform="translate(-20 36) rotate(-24)")]
        else:
            out += [rect(10, 40, 180, 40, "#ff6b8a", NAVY, 8, rx=10), rect(88, 40, 24, 40, "#ffd45c", NAVY, 5),
                    path("M100 40C70 0 40 20 70 40Z", "#ffd45c", NAVY, 5, RJ), path("M100 40C130 0 160 20 130 40Z", "#ffd45c", NAVY, 5, RJ),
                    rect(18, 46, 164, 6, "#ffffff", extra='opacity="0.45"', rx=3)]
        return "\n".join(out)
    write("ui/gift_closed.svg", 200, 190, box(False))
    write("ui/gift_open.svg", 200, 190, box(True))


def map_art():
    # the map: a sea with three islands of town, linked by a dotted road
    defs = lin("sea", [("0", "#7fd0f2"), ("1", "#4aa3e0")])
    body = [rect(0, 0, 1920, 1080, "url(#sea)")]
    rnd = random.Random(5)
    for _ in range(40):
        x, y = rnd.randint(0, 1900), rnd.randint(0, 1060)
        body.append(path("M%d %dq10 -8 20 0q10 8 20 0" % (x, y), "none", "#ffffff", 4, 'opacity="0.35" stroke-linecap="round"'))
    for cx, cy, rx, ry, col in [(420, 560, 330, 250, "#9ad07a"), (960, 470, 330, 260, "#f2d38a"), (1500, 560, 330, 250, "#b9a6e8")]:
        body += [ellipse(cx, cy + 14, rx, ry, "#1d2b53", extra='opacity="0.25"'), ellipse(cx, cy, rx, ry, col, NAVY, 8)]
    body.append(path("M420 560C620 380 760 380 960 470C1160 560 1300 640 1500 560", "none", "#fff4e0", 14,
                     'stroke-dasharray="28 22" stroke-linecap="round"'))
    write("ui/map_sea.svg", 1920, 1080, "\n".join(body), defs)
    # city cards: a little skyline of each city on a round plate
    for key, p in CITIES.items():
        blds, rnd = skyline(len(key) * 7, 240, 60, 150, 30, 60)
        body = [circle(160, 160, 150, p["sky"][1][1], NAVY, 8)]
        body.append(g([path(silhouette(blds, rnd, 200), p["near"][0])], transform="translate(40 70)"))
        for x, w, h in blds:
            for y in range(270 - h + 14, 262, 24):
                body.append(rect(40 + x + 6, y, max(6, w - 12), 8, p["lit"], extra='opacity="0.85"'))
        body += [rect(40, 262, 240, 16, p["wall"][0], NAVY, 5, rx=4), circle(160, 160, 150, "none", NAVY, 8)]
        write("ui/city_%s.svg" % key, 320, 320, "\n".join(body))
    # the veil over a locked city's plate
    write("ui/city_locked.svg", 300, 300, circle(150, 150, 146, NAVY, extra='opacity="0.55"'))
    # the square button of a level on a board
    body = [rect(6, 14, 188, 180, NAVY, rx=34), rect(6, 6, 188, 180, "#fff4e0", NAVY, 8, rx=34),
            rect(22, 20, 156, 14, "#ffffff", extra='opacity="0.7"', rx=7)]
    write("ui/level_button.svg", 200, 200, "\n".join(body))


if __name__ == "__main__":
    for i, (key, palette) in enumerate(CITIES.items()):
        backdrop(key, palette, 31 + i * 17)
        roofs(key, palette)
    decorations()
    props()
    gifts()
    map_art()
