from svg import *
import math

O = 8
WHITE = "#ffffff"
GOLD, GOLD_HI, GOLD_SH = "#ffc233", "#ffe08a", "#e09a18"
RED, GREEN, CORAL = "#ff5a4e", "#4cc76a", "#ff7a5c"

def sg(d, col, w):
    """A stroked glyph with a navy rim."""
    return [path(d, "none", NAVY, w + 2 * O, RC), path(d, "none", col, w, RC)]

def fg(d, col, extra=""):
    return path(d, col, NAVY, O, RJ + ((" " + extra) if extra else ""))

def rounded(d, col):
    """A filled shape with round corners: a thick navy rim, then a thinner stroke of the fill."""
    return [path(d, NAVY, NAVY, 22, RJ), path(d, col, col, 6, RJ)]

def star(cx, cy, R, r, n=5, rot=-90):
    p = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        rr = R if i % 2 == 0 else r
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return "M" + "L".join("%s %s" % (f(x), f(y)) for x, y in p) + "Z"

def coin(cx, cy, R):
    return [circle(cx, cy, R, GOLD, NAVY, O),
            circle(cx, cy, R * 0.7, "none", GOLD_SH, R * 0.1),
            path(star(cx, cy, R * 0.42, R * 0.18), GOLD_HI, GOLD_SH, R * 0.06, RJ),
            path("M%s %sA%s %s 0 0 1 %s %s" % (f(cx - R * 0.72), f(cy - R * 0.2), f(R * 0.75), f(R * 0.75), f(cx - R * 0.2), f(cy - R * 0.72)),
                 "none", "#ffffff", R * 0.12, 'stroke-linecap="round" opacity="0.8"')]

icons = {}
icons["pause"] = [rect(28, 20, 26, 88, WHITE, NAVY, O, rx=9), rect(74, 20, 26, 88, WHITE, NAVY, O, rx=9)]
icons["play"] = rounded("M42 26L104 64L42 102Z", WHITE)
icons["home"] = [fg("M64 14L114 58H100V112H28V58H14Z", WHITE), rect(54, 78, 20, 34, CORAL, NAVY, 6, rx=3),
                 rect(84, 20, 14, 24, WHITE, NAVY, 6)]
icons["home"] = [icons["home"][2], icons["home"][0], icons["home"][1]]
a0, a1, R = math.radians(-30), math.radians(210), 34
cx0, cy0 = 62, 68
sx, sy = cx0 + R * math.cos(a0), cy0 + R * math.sin(a0)
ex, ey = cx0 + R * math.cos(a1), cy0 + R * math.sin(a1)
tx, ty = math.sin(a0), -math.cos(a0)        # direction of travel at the arrow end
nx, ny = -ty, tx
tip = (sx + tx * 18, sy + ty * 18)
b1 = (sx + nx * 17 - tx * 2, sy + ny * 17 - ty * 2)
b2 = (sx - nx * 17 - tx * 2, sy - ny * 17 - ty * 2)
icons["restart"] = sg("M%s %sA%d %d 0 1 0 %s %s" % (f(ex), f(ey), R, R, f(sx), f(sy)), WHITE, 14) + \
    rounded("M%s %sL%s %sL%s %sZ" % (f(tip[0]), f(tip[1]), f(b1[0]), f(b1[1]), f(b2[0]), f(b2[1])), WHITE)
spk = "M16 48H38L66 24V104L38 80H16Z"
icons["sound_on"] = rounded(spk, WHITE) + sg("M82 48Q92 64 82 80M96 34Q116 64 96 94", WHITE, 10)
icons["sound_off"] = rounded(spk, WHITE) + sg("M82 46L112 82M112 46L82 82", RED, 12)
icons["shop"] = [path("M44 46V36A20 20 0 0 1 84 36V46", "none", NAVY, 24, RC), path("M44 46V36A20 20 0 0 1 84 36V46", "none", WHITE, 8, RC),
                 fg("M24 46H104L110 112H18Z", WHITE), rect(24, 60, 80, 14, CORAL),
                 path("M24 46H104L110 112H18Z", "none", NAVY, O, RJ),
                 circle(44, 56, 5, NAVY), circle(84, 56, 5, NAVY)]
icons["coin"] = coin(64, 64, 50)
heart = "M64 110C30 86 12 66 12 44C12 26 26 14 41 14C52 14 60 20 64 30C68 20 76 14 87 14C102 14 116 26 116 44C116 66 98 86 64 110Z"
icons["heart"] = [fg(heart, RED), path("M28 40C28 32 34 27 41 27", "none", "#ffffff", 8, 'stroke-linecap="round" opacity="0.8"')]
icons["bullet"] = [path("M10 64Q44 44 80 46L80 82Q44 84 10 64Z", "#ffd23f", extra='opacity="0.6"'),
                   circle(84, 64, 34, "#ffe98a", extra='opacity="0.45"'),
                   circle(84, 64, 24, "#ffd23f", NAVY, O), circle(84, 64, 13, "#fff6c0"), circle(78, 57, 5, "#ffffff")]
st5 = star(64, 68, 56, 25)
icons["star_full"] = rounded(st5, GOLD) + [path(star(64, 68, 30, 13), GOLD_HI), circle(50, 52, 5, "#ffffff")]
icons["star_empty"] = rounded(st5, "#8f88b0") + [path(star(64, 68, 30, 13), "#a7a1c4")]
icons["close"] = sg("M32 32L96 96M96 32L32 96", WHITE, 18)
icons["ok"] = [circle(64, 64, 54, GREEN, NAVY, O), path("M22 58A44 44 0 0 1 64 18", "none", "#8be39d", 8, 'stroke-linecap="round"')] + \
    sg("M38 66L56 84L90 44", WHITE, 14)
icons["no"] = [circle(64, 64, 54, RED, NAVY, O), path("M22 58A44 44 0 0 1 64 18", "none", "#ff9a8c", 8, 'stroke-linecap="round"')] + \
    sg("M44 44L84 84M84 44L44 84", WHITE, 14)
icons["gold_plus"] = coin(54, 72, 44) + [circle(96, 34, 26, GREEN, NAVY, O)] + sg("M96 22V46M84 34H108", WHITE, 8)
icons["trophy"] = [path("M34 30C10 30 12 62 40 64M94 30C118 30 116 62 88 64", "none", NAVY, 20, RC),
                   path("M34 30C10 30 12 62 40 64M94 30C118 30 116 62 88 64", "none", GOLD, 6, RC),
                   rect(40, 94, 48, 18, GOLD_SH, NAVY, O, rx=4), rect(56, 76, 16, 22, GOLD, NAVY, O),
                   fg("M30 16H98V44C98 66 84 80 64 80C44 80 30 66 30 44Z", GOLD),
                   path("M44 28V48C44 58 50 64 56 66", "none", GOLD_HI, 8, 'stroke-linecap="round"'),
                   path(star(64, 44, 12, 5), GOLD_HI)]
link = "M58 46L70 34C78 26 92 26 100 34C108 42 108 56 100 64L88 76"
link2 = "M70 82L58 94C50 102 36 102 28 94C20 86 20 72 28 64L40 52"
icons["link"] = sg(link, WHITE, 14) + sg(link2, WHITE, 14) + sg("M50 78L78 50", WHITE, 14)
icons["erase"] = [fg("M30 40H98L92 112H36Z", WHITE), path("M50 54L52 98M64 54V98M78 54L76 98", "none", "#b6c1d6", 6, 'stroke-linecap="round"'),
                  rect(20, 28, 88, 14, WHITE, NAVY, O, rx=6), rect(50, 14, 28, 14, WHITE, NAVY, O, rx=5)]
icons["video"] = [rect(10, 24, 108, 76, WHITE, NAVY, O, rx=14), rect(22, 36, 84, 52, "#4b3f6b", rx=6),
                  path("M54 46L82 62L54 78Z", CORAL, CORAL, 5, RJ),
                  path("M44 112H84", "none", NAVY, 10, 'stroke-linecap="round"'), path("M64 100V112", "none", NAVY, 8)]
icons["next"] = rounded("M22 50H62V28L106 64L62 100V78H22Z", WHITE)

for name, body in icons.items():
    write("ui/icon_%s.svg" % name, 128, 128, "\n".join(body))
