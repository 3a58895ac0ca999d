"""Traps and their states: the bomb (armed, its lit fuse while counting down, the blast), the falling
rock, a crumbling step, spikes, the kill zone, the saw blade and the pendulum.

    python3 tools/artgen/traps.py          # from anywhere; writes into this checkout's assets
"""
import math
import os
import svg
from svg import *

svg.ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites")

STEEL, STEEL_SH, STEEL_HI, SHINE = "#8d99b8", "#6c7796", "#b8c4d8", "#e8eef8"
HAZARD = "#ffd23f"
RED, RED_HI, RED_RIM = "#ff5a4e", "#ff8c7a", "#c9392f"
ROUND = 'stroke-linecap="round" stroke-linejoin="round"'

# bomb (100 x 100): a round iron bomb with a hazard band and an unlit fuse; stands on its bottom.
BOMB, BOMB_SH, BOMB_HI = "#3a4466", "#2a3150", "#5d6a94"
body = [
    ellipse(50, 94, 30, 5, NAVY, extra='opacity="0.25"'),
    path("M58 22Q66 8 78 10", "none", NAVY, 8, ROUND),
    path("M58 22Q66 8 78 10", "none", "#d9a060", 4, ROUND),
    rect(42, 18, 22, 14, STEEL, NAVY, 4, rx=3),
    circle(50, 60, 34, BOMB),
    path("M50 94A34 34 0 0 1 16 60L28 60A22 22 0 0 0 50 82Z", BOMB_SH),
    rect(17, 52, 66, 14, HAZARD),
    path("M24 52h8l-6 14h-8ZM40 52h8l-6 14h-8ZM56 52h8l-6 14h-8ZM72 52h8l-6 14h-8Z", NAVY),
    circle(50, 60, 34, "none", NAVY, 5),
    path("M32 40A22 22 0 0 1 46 32", "none", BOMB_HI, 6, ROUND),
    circle(30, 46, 3, SHINE, extra='opacity="0.8"'),
]
write("traps/bomb.svg", 100, 100, "\n".join(body))

# bomb_fuse (100 x 100): laid over the bomb while it counts down: a spark on the fuse's end and a
# red warning ring, so the player sees at once which bombs are live.
defs = rad("spark", [("0%", "#fff8d8"), ("40%", "#ffd23f"), ("100%", "#ff9f43", "0")])
spark = []
for k in range(8):
    a = math.radians(k * 45 + 10)
    r1, r2 = (8, 18) if k % 2 == 0 else (6, 12)
    spark.append(path("M%s %sL%s %s" % (f(78 + r1 * math.cos(a)), f(10 + r1 * math.sin(a)),
                                        f(78 + r2 * math.cos(a)), f(10 + r2 * math.sin(a))), "none", HAZARD, 3, ROUND))
body = [
    circle(50, 60, 40, "none", RED, 5, 'stroke-dasharray="10 8" opacity="0.85"'),
    circle(78, 10, 12, "url(#spark)"),
] + spark + [
    circle(78, 10, 4, "#ffffff"),
    circle(50, 60, 9, RED, NAVY, 3),
    circle(48, 58, 3, RED_HI),
]
write("traps/bomb_fuse.svg", 100, 100, "\n".join(body), defs)

# explosion (300 x 300): the blast, a jagged burst over smoke puffs.
def star(cx, cy, r_out, r_in, n, turn=0.0):
    pts_ = []
    for k in range(2 * n):
        a = math.pi * k / n + turn
        r = r_out if k % 2 == 0 else r_in
        pts_.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts_

defs = rad("blast", [("0%", "#fff8d8"), ("35%", "#ffe08a"), ("70%", "#ffb347"), ("100%", "#ff7a3c")])
body = [
    circle(86, 200, 44, "#8d8aa8"), circle(214, 206, 40, "#8d8aa8"), circle(150, 226, 46, "#9c98b8"),
    circle(100, 96, 38, "#9c98b8"), circle(206, 92, 34, "#8d8aa8"),
    poly(star(150, 150, 140, 78, 11), "#ff5a4e", NAVY, 5, RJ),
    poly(star(150, 150, 108, 62, 11, 0.3), "url(#blast)", NAVY, 4, RJ),
    circle(150, 150, 42, "#fff8d8"),
    circle(136, 136, 14, "#ffffff"),
]
for (x, y, r) in ((40, 60, 10), (262, 60, 8), (270, 240, 11), (30, 250, 9), (150, 14, 7)):
    body.append(circle(x, y, r, "#ffb347", NAVY, 3))
write("traps/explosion.svg", 300, 300, "\n".join(body), defs)

# rock (120 x 120): a boulder in flight, speed streaks above it (it falls downwards).
ROCK, ROCK_SH, ROCK_HI = "#a39a8f", "#81786e", "#c9c1b4"
body = [
    path("M36 8V34M60 2V28M84 8V34", "none", "#ffffff", 5, ROUND + ' opacity="0.7"'),
    path("M20 64L34 36L66 28L94 40L106 70L92 100L58 110L28 98Z", ROCK, None, None, RJ),
    path("M106 70L92 100L58 110L28 98L40 88L70 94L90 80Z", ROCK_SH),
    path("M34 48L52 38", "none", ROCK_HI, 6, ROUND),
    path("M62 54L74 66L70 80M44 70L54 78", "none", NAVY, 3, ROUND),
    path("M20 64L34 36L66 28L94 40L106 70L92 100L58 110L28 98Z", "none", NAVY, 5, RJ),
]
write("traps/rock.svg", 120, 120, "\n".join(body))

# stair_step (150 x 50): a stone slab that gives way; cracks and crumbs say it will not hold.
STONE, STONE_SH, STONE_HI = "#fbe3bd", "#e8c393", "#fff4e0"
body = [
    rect(3, 4, 144, 40, STONE, rx=5),
    rect(3, 30, 144, 14, STONE_SH, rx=5),
    rect(10, 9, 130, 4, STONE_HI),
    path("M46 4L54 18L48 30L56 44M104 4L98 16L108 28", "none", NAVY, 3, ROUND),
    rect(3, 4, 144, 40, "none", NAVY, 5, rx=5),
    circle(30, 48, 3, STONE_SH, NAVY, 2), circle(122, 48, 2.5, STONE_SH, NAVY, 2),
]
write("traps/stair_step.svg", 150, 50, "\n".join(body))

# spikes (100 x 50): the deadly area, a row of steel spikes on a plate; tiles left-right.
body = [rect(0, 36, 100, 14, STEEL_SH), rect(0, 36, 100, 4, STEEL)]
for k in range(4):
    x = 12.5 + 25 * k
    body.append(path("M%s 38L%s 6L%s 38Z" % (f(x - 11), f(x), f(x + 11)), STEEL, None, None, RJ))
    body.append(path("M%s 38L%s 6L%s 38Z" % (f(x), f(x), f(x + 11)), STEEL_SH))
    body.append(path("M%s 38L%s 6L%s 38Z" % (f(x - 11), f(x), f(x + 11)), "none", NAVY, 3.5, RJ))
    body.append(path("M%s 30L%s 14" % (f(x - 5), f(x - 1)), "none", SHINE, 2, ROUND))
body.append(rect(0, 36, 100, 14, "none", NAVY, 4))
body.append(path("M0 50h100", "none", NAVY, 4))
write("traps/spikes.svg", 100, 50, "\n".join(body))

# kill_zone (100 x 100): a crackling electric field in a steel trough; tiles left-right.
defs = lin("field", [("0%", "#7bf0c8", "0.2"), ("100%", "#4aa3f0", "0.75")])
body = [
    rect(0, 10, 100, 80, "url(#field)"),
    path("M0 46L14 34L26 52L40 30L54 54L68 34L80 50L100 38", "none", "#ffffff", 5, ROUND),
    path("M0 46L14 34L26 52L40 30L54 54L68 34L80 50L100 38", "none", "#7bf0c8", 2.5, ROUND),
    path("M0 70L18 62L30 76L48 60L62 78L78 64L100 72", "none", "#c9ecff", 3, ROUND + ' opacity="0.8"'),
    rect(0, 86, 100, 14, STEEL_SH), rect(0, 86, 100, 4, STEEL),
    path("M0 88h100M0 100h100", "none", NAVY, 4),
    path("M10 90h18l-6 10h-18ZM45 90h18l-6 10h-18ZM80 90h18l-6 10h-18Z", HAZARD),
]
write("traps/kill_zone.svg", 100, 100, "\n".join(body), defs)

# saw_blade (120 x 120): the moving and spinning blade, a toothed disc around a hub.
teeth = star(60, 60, 56, 44, 12)
body = [
    poly(teeth, STEEL, NAVY, 4, RJ),
    circle(60, 60, 40, STEEL_HI),
    path("M60 20A40 40 0 0 1 100 60L84 60A24 24 0 0 0 60 36Z", SHINE, extra='opacity="0.7"'),
    path("M60 100A40 40 0 0 1 20 60L36 60A24 24 0 0 0 60 84Z", STEEL_SH),
    circle(60, 60, 40, "none", NAVY, 3),
    circle(60, 60, 14, RED, NAVY, 4),
    circle(56, 56, 4, RED_HI),
]
write("traps/saw_blade.svg", 120, 120, "\n".join(body))

# pendulum (140 x 360): a rod from its pivot ring at the top (70, 16) to a crescent blade at the
# bottom. Place the sprite 1.64 units below the pivot object that swings.
body = [
    rect(64, 20, 12, 250, STEEL_SH, NAVY, 4, rx=4),
    rect(66, 24, 4, 240, STEEL_HI),
    circle(70, 16, 13, STEEL, NAVY, 4), circle(70, 16, 5, NAVY),
    path("M8 262Q70 300 132 262Q126 336 70 352Q14 336 8 262Z", STEEL),
    path("M70 352Q14 336 8 262Q40 290 70 292Z", STEEL_SH),
    path("M16 280Q70 318 124 280", "none", SHINE, 4, ROUND),
    path("M8 262Q70 300 132 262Q126 336 70 352Q14 336 8 262Z", "none", NAVY, 5, RJ),
    circle(70, 282, 12, RED, NAVY, 4),
]
write("traps/pendulum.svg", 140, 360, "\n".join(body))
