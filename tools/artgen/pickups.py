"""Pickups (world art, 100 px = 1 unit), the looks of the running effects on the player, and the
shop's goods. Run from tools/artgen: python3 pickups.py"""
import math
import os

import svg
from svg import *

svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

GOLD, GOLD_HI, GOLD_SH = "#ffc233", "#ffe08a", "#e09a18"
RED, RED_HI, RED_RIM = "#ff5a4e", "#ff8c7a", "#c9392f"
GREEN, GREEN_HI = "#4cc76a", "#8be39d"
STEEL, STEEL_SH, STEEL_HI = "#b8c4d8", "#6c7796", "#e8eef8"
BLUE, BLUE_HI = "#4aa3f0", "#c9ecff"
HI = 'stroke-linecap="round" opacity="0.8"'


def star_d(cx, cy, R, r, n=5, rot=-90):
    p = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = R if i % 2 == 0 else r
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + "L".join("%s %s" % (f(x), f(y)) for x, y in p) + "Z"


def token(c, ring, inner):
    """Every power-up sits on a round token with a coloured ring, so it reads as a pickup at a glance."""
    return [circle(c, c, c - 4, ring, NAVY, 4), circle(c, c, c - 12, inner),
            path("M%s %sA%s %s 0 0 1 %s %s" % (f(c * 0.42), f(c * 0.8), f(c * 0.62), f(c * 0.62), f(c * 0.8), f(c * 0.42)),
                 "none", "#ffffff", 4, HI)]


def coin():
    c = 28
    return [circle(c, c, 25, GOLD, NAVY, 4), circle(c, c, 17.5, "none", GOLD_SH, 2.5),
            path(star_d(c, c, 11, 4.6), GOLD_HI, GOLD_SH, 1.5, RJ),
            path("M10 22A19 19 0 0 1 22 10", "none", "#ffffff", 3.5, HI)]


def hp():
    # A first-aid kit: white case, red cross, handle on top.
    return [path("M26 18V12H46V18", "none", NAVY, 9, RC), path("M26 18V12H46V18", "none", STEEL, 4, RC),
            rect(8, 18, 56, 44, "#ffffff", NAVY, 4, rx=9), rect(12, 50, 48, 8, "#dfe6f2", rx=4),
            path("M31 26H41V35H50V45H41V54H31V45H22V35H31Z", RED, NAVY, 2.5, RJ),
            path("M14 28V24Q14 22 17 22H24", "none", "#ffffff", 3, HI)]


def life():
    heart = "M36 63C18 50 7 39 7 26C7 16 15 9 24 9C30 9 34 12 36 17C38 12 42 9 48 9C57 9 65 16 65 26C65 39 54 50 36 63Z"
    return [path(heart, RED, NAVY, 4, RJ),
            path("M36 58C22 48 13 39 12 29", "none", RED_RIM, 4, 'stroke-linecap="round" opacity="0.5"'),
            path("M16 24C16 19 20 15 25 15", "none", "#ffffff", 4, HI),
            # a small "plus" badge: one more life
            circle(55, 53, 12, GREEN, NAVY, 3), path("M55 47V59M49 53H61", "none", "#ffffff", 4, 'stroke-linecap="round"')]


def bullet():
    # An ammo box with three pellets peeking out.
    out = []
    for i, x in enumerate((22, 36, 50)):
        out += [rect(x - 6, 10, 12, 22, "#ffd23f", NAVY, 3, rx=6), rect(x - 3, 13, 3, 10, "#fff6c0", rx=1.5)]
    out += [rect(8, 28, 56, 34, "#6f8f4a", NAVY, 4, rx=6), rect(12, 52, 48, 6, "#5a7a3a", rx=3),
            rect(24, 36, 24, 14, "#ffd23f", NAVY, 2.5, rx=3), path("M14 36V33H22", "none", "#a7c47f", 3, HI)]
    return out


def magnet():
    c = 36
    u = "M20 22V38A16 16 0 0 0 52 38V22"
    return token(c, "#8d5fe0", "#b38cf0") + [
        path(u, "none", NAVY, 20, 'stroke-linecap="butt"'), path(u, "none", RED, 12, 'stroke-linecap="butt"'),
        rect(12, 16, 16, 10, STEEL, NAVY, 3), rect(44, 16, 16, 10, STEEL, NAVY, 3),
        path("M24 40A12 12 0 0 0 32 50", "none", RED_HI, 3, HI)]


def power():
    c = 36
    bolt = "M40 10L20 40H33L28 62L52 30H38L44 10Z"
    return token(c, "#ff9f43", "#ffc46b") + [path(bolt, "#fff6b0", NAVY, 4, RJ),
                                             path("M38 16L28 34", "none", "#ffffff", 3, HI)]


def shield():
    c = 36
    s = "M36 10L58 18V34C58 48 48 58 36 63C24 58 14 48 14 34V18Z"
    return token(c, "#2f8f9d", "#5cc2cf") + [path(s, BLUE, NAVY, 4, RJ),
                                             path("M36 16L52 22V34C52 44 45 52 36 56Z", "#2f7fd0", extra='opacity="0.6"'),
                                             path("M20 22V33", "none", "#ffffff", 4, HI),
                                             path(star_d(36, 36, 10, 4.2), "#ffffff", NAVY, 2, RJ)]


# --- the looks of the running effects on the player ----------------------------------------------

def magnet_field():
    # 7 units across (the magnet's reach): a faint violet disc with dashed rings drawn inwards.
    W = 700
    c = W / 2
    defs = rad("mf", [("0", "#b38cf0", "0"), ("0.7", "#b38cf0", "0.08"), ("1", "#8d5fe0", "0.25")])
    body = [circle(c, c, c - 4, "url(#mf)"),
            circle(c, c, c - 6, "none", "#8d5fe0", 4, 'stroke-dasharray="22 18" opacity="0.55"'),
            circle(c, c, c * 0.66, "none", "#b38cf0", 3, 'stroke-dasharray="16 16" opacity="0.45"'),
            circle(c, c, c * 0.36, "none", "#d8c4fa", 3, 'stroke-dasharray="10 14" opacity="0.4"')]
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        x0, y0 = c + math.cos(a) * (c - 40), c + math.sin(a) * (c - 40)
        x1, y1 = c + math.cos(a) * (c - 110), c + math.sin(a) * (c - 110)
        body.append(line(x0, y0, x1, y1, "#d8c4fa", 6, extra='opacity="0.5"'))
        # chevrons pointing at the player
        ax, ay = math.cos(a), math.sin(a)
        nx, ny = -ay, ax
        tipx, tipy = x1 - ax * 4, y1 - ay * 4
        body.append(pline([(tipx + ax * 16 + nx * 12, tipy + ay * 16 + ny * 12), (tipx, tipy),
                           (tipx + ax * 16 - nx * 12, tipy + ay * 16 - ny * 12)], "#d8c4fa", 6,
                          'stroke-linecap="round" stroke-linejoin="round" opacity="0.55"'))
    return W, W, body, defs


def power_glow():
    # Behind the hero: a golden halo with rays, 1.8 units across.
    W = 180
    c = W / 2
    defs = rad("pg", [("0", "#fff6b0", "0.9"), ("0.5", "#ffd23f", "0.45"), ("1", "#ff9f43", "0")])
    body = [circle(c, c, c, "url(#pg)")]
    for i in range(12):
        a = math.radians(i * 30)
        body.append(line(c + math.cos(a) * 46, c + math.sin(a) * 46, c + math.cos(a) * 84, c + math.sin(a) * 84,
                         "#fff1b0", 6 if i % 2 == 0 else 3, extra='opacity="0.7"'))
    return W, W, body, defs


def shield_bubble():
    # In front of the hero: a glassy bubble 1.9 units across, see-through in the middle.
    W = 190
    c = W / 2
    defs = rad("sb", [("0", "#c9ecff", "0"), ("0.72", "#7cc4f0", "0.18"), ("1", "#4aa3f0", "0.55")])
    body = [circle(c, c, c - 4, "url(#sb)"), circle(c, c, c - 5, "none", "#4aa3f0", 5, 'opacity="0.8"'),
            circle(c, c, c - 12, "none", "#c9ecff", 2, 'opacity="0.6"'),
            path("M34 70A66 66 0 0 1 72 32", "none", "#ffffff", 9, 'stroke-linecap="round" opacity="0.75"'),
            path("M150 120A66 66 0 0 1 124 152", "none", "#ffffff", 5, 'stroke-linecap="round" opacity="0.45"'),
            circle(62, 50, 5, "#ffffff", extra='opacity="0.85"')]
    return W, W, body, defs


def hp_sparkle():
    # Green crosses rising around the hero for the short health effect.
    W, H = 140, 160
    body = []
    for x, y, s in ((30, 60, 14), (108, 44, 11), (92, 118, 9), (40, 130, 8), (70, 20, 10)):
        d = "M%s %sH%sM%s %sV%s" % (f(x - s), f(y), f(x + s), f(x), f(y - s), f(y + s))
        body += [path(d, "none", NAVY, s * 0.9 + 4, 'stroke-linecap="round"'),
                 path(d, "none", GREEN_HI, s * 0.9, 'stroke-linecap="round"')]
    return W, H, body, ""


def life_sparkle():
    # Small hearts and stars around the hero for the extra-life effect.
    W, H = 150, 160
    body = []
    for x, y, s in ((28, 40, 1.0), (118, 58, 0.8), (100, 132, 0.7)):
        h = ("M{x} {b}C{l1} {m1} {l2} {m2} {l2} {t}C{l2} {t2} {l3} {t3} {x} {t4}C{r3} {t3} {r2} {t2} {r2} {t}"
             "C{r2} {m2} {r1} {m1} {x} {b}Z").format(
            x=f(x), b=f(y + 14 * s), l1=f(x - 8 * s), m1=f(y + 8 * s), l2=f(x - 14 * s), m2=f(y + 2 * s),
            t=f(y - 4 * s), t2=f(y - 10 * s), l3=f(x - 6 * s), t3=f(y - 12 * s), t4=f(y - 7 * s),
            r3=f(x + 6 * s), r2=f(x + 14 * s), r1=f(x + 8 * s))
        body.append(path(h, RED, NAVY, 3, RJ))
    for x, y, r in ((70, 18, 11), (36, 118, 9), (128, 20, 7)):
        body.append(path(star_d(x, y, r, r * 0.42), GOLD_HI, NAVY, 2.5, RJ))
    return W, H, body, ""


PICKUPS = {"coin": (56, coin), "hp": (72, hp), "life": (72, life), "bullet": (72, bullet),
           "magnet": (72, magnet), "power": (72, power), "shield": (72, shield)}
LOOKS = {"magnet_field": magnet_field, "power_glow": power_glow, "shield_bubble": shield_bubble,
         "hp_sparkle": hp_sparkle, "life_sparkle": life_sparkle}

def effect_badge():
    # The status bar's plate behind a running power-up's timer: the strip's translucent navy, rounded.
    W, H = 196, 88
    return W, H, [rect(3, 3, W - 6, H - 6, NAVY, "#b3c6ea", 3, rx=40, extra='fill-opacity="0.72"')], ""


if __name__ == "__main__":
    w, h, body, defs = effect_badge()
    write("ui/effect_badge.svg", w, h, "\n".join(body), defs)
    for name, (size, draw) in PICKUPS.items():
        write("pickups/%s.svg" % name, size, size, "\n".join(draw()))
    for name, draw in LOOKS.items():
        w, h, body, defs = draw()
        write("pickups/%s.svg" % name, w, h, "\n".join(body), defs)
