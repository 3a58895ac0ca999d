from svg import *
import math

STEEL, STEEL_SH, STEEL_HI = "#8d99b8", "#6c7796", "#b8c3dc"

# billboard: a board on legs with a picture (an ice cream under a sun), no lettering
defs = lin("bb", [("0", "#7fd6ff"), ("1", "#ffe0a6")])
body = [
    # legs and catwalk
    rect(38, 84, 10, 36, STEEL, NAVY, 4), rect(152, 84, 10, 36, STEEL, NAVY, 4),
    path("M43 90L157 116M157 90L43 116", "none", NAVY, 3),
    rect(20, 80, 160, 8, STEEL_SH, NAVY, 4, rx=2),
    # board
    rect(6, 4, 188, 78, "url(#bb)", NAVY, 5, rx=5),
    circle(150, 30, 16, "#fff1a8", "#ffc94a", 4),
    path("M40 74L62 74L66 60L36 60Z", "#ff9f43", NAVY, 3, RJ),   # cup
    path("M38 60C30 48 40 36 51 40C58 30 74 36 70 48C76 52 72 60 66 60Z", "#ff8fb1", NAVY, 3, RJ),
    circle(52, 32, 4.5, "#e8483f", NAVY, 2.5),
    path("M44 50Q48 46 52 50", "none", "#ffffff", 2.5, 'stroke-linecap="round"'),
    # "product" shapes in place of words
    rect(86, 54, 92, 9, "#1d2b53", extra='opacity="0.2"', rx=4.5),
    rect(86, 68, 60, 9, "#1d2b53", extra='opacity="0.2"', rx=4.5),
    path("M106 12L111 22L122 19L118 30L128 35L118 40L122 51L111 48L106 58L101 48L90 51L94 40L84 35L94 30L90 19L101 22Z", "#ff6b5b", NAVY, 3, RJ),
    circle(106, 35, 8, "#ffffff"),
    rect(10, 8, 180, 5, "#ffffff", extra='opacity="0.5"', rx=2.5),
]
write("terrain/billboard.svg", 200, 120, "\n".join(body), defs)

# water_tank: a wooden tank on a steel stand
WOOD, WOOD_SH, WOOD_HI = "#c98a4b", "#a86d35", "#e3ab6c"
body = [
    # stand
    rect(28, 128, 10, 70, STEEL, NAVY, 4), rect(122, 128, 10, 70, STEEL, NAVY, 4),
    rect(75, 128, 10, 70, STEEL_SH, NAVY, 4),
    path("M33 140L127 190M127 140L33 190", "none", NAVY, 3.5),
    rect(16, 124, 128, 10, STEEL_SH, NAVY, 4, rx=2),
    # barrel
    path("M22 52L138 52L134 124L26 124Z", WOOD, NAVY, 5, RJ),
    path("M108 52L138 52L134 124L104 124Z", WOOD_SH),
    path("M40 56V120M58 56V120M76 56V120M94 56V120", "none", WOOD_SH, 2.5),
    path("M34 56V120", "none", WOOD_HI, 4),
    path("M22 52L138 52L134 124L26 124Z", "none", NAVY, 5, RJ),
    rect(18, 66, 124, 7, STEEL, NAVY, 3, rx=2),
    rect(20, 102, 120, 7, STEEL, NAVY, 3, rx=2),
    # cone roof and finial
    path("M14 54L80 12L146 54Z", "#e07a5f", NAVY, 5, RJ),
    path("M80 12L146 54L108 54Z", "#c4644d"),
    path("M14 54L80 12L146 54Z", "none", NAVY, 5, RJ),
    rect(74, 2, 12, 12, "#ffd23f", NAVY, 3.5, rx=6),
    # ladder
    path("M112 124V198M124 124V198", "none", NAVY, 3),
    path("M112 140h12M112 156h12M112 172h12M112 188h12", "none", NAVY, 2.5),
]
write("terrain/water_tank.svg", 160, 200, "\n".join(body))

# antenna: a lattice mast with a beacon on top
body = [
    rect(10, 188, 40, 10, STEEL_SH, NAVY, 4, rx=2),
    path("M22 188L28 40M38 188L32 40", "none", NAVY, 6, 'stroke-linecap="round"'),
    path("M22 188L28 40M38 188L32 40", "none", STEEL, 2.5, 'stroke-linecap="round"'),
    path("M23 170L37 150M24 150L36 130M25 130L35 110M26 110L34 90M27 90L33 70M28 70L32 52", "none", NAVY, 2.5),
    rect(8, 60, 44, 6, STEEL, NAVY, 3, rx=2),
    rect(14, 100, 32, 6, STEEL, NAVY, 3, rx=2),
    rect(18, 140, 24, 6, STEEL, NAVY, 3, rx=2),
    line(30, 40, 30, 16, NAVY, 5),
    line(30, 40, 30, 16, STEEL_HI, 2),
    circle(30, 12, 12, "#ff5a4e", extra='opacity="0.3"'),
    circle(30, 12, 6.5, "#ff5a4e", NAVY, 3),
    circle(28, 10, 2, "#ffd0c8"),
]
write("terrain/antenna.svg", 60, 200, "\n".join(body))

# ac_unit: a rooftop air conditioner box
BOX, BOX_SH, BOX_HI = "#dfe6f2", "#b6c1d6", "#ffffff"
body = [
    rect(12, 66, 14, 12, STEEL_SH, NAVY, 3.5), rect(74, 66, 14, 12, STEEL_SH, NAVY, 3.5),
    rect(4, 4, 92, 66, BOX, rx=6),
    rect(4, 54, 92, 16, BOX_SH, rx=6),
    rect(4, 4, 92, 6, BOX_HI, rx=3),
    rect(4, 4, 92, 66, "none", NAVY, 5, rx=6),
    circle(36, 36, 21, "#4d5a7c", NAVY, 4),
    path("M36 36L36 19A17 17 0 0 1 50 28ZM36 36L53 40A17 17 0 0 1 40 53ZM36 36L22 46A17 17 0 0 1 21 29Z", STEEL_HI),
    circle(36, 36, 4, NAVY),
    path("M68 18h18M68 28h18M68 38h18M68 48h18", "none", NAVY, 3.5, 'stroke-linecap="round"'),
]
write("terrain/ac_unit.svg", 100, 80, "\n".join(body))

# start_pad: the launch platform; its top edge (y 6) is the floor
PAD, PAD_SH = "#5a6689", "#46506e"
body = [
    rect(3, 6, 294, 50, PAD, rx=8),
    rect(3, 40, 294, 16, PAD_SH, rx=8),
    rect(3, 6, 294, 16, "#ffd23f", rx=8),
    rect(3, 12, 294, 8, "#ffd23f"),
    path("".join("M%s 6h14l-10 14h-14Z" % f(24 + 28 * k) for k in range(10)), NAVY),
    rect(3, 6, 294, 50, "none", NAVY, 5, rx=8),
    line(3, 20, 297, 20, NAVY, 4, cap="butt"),
]
for k in range(3):
    x = 120 + 30 * k
    body.append(path("M%s 26L%s 33L%s 40" % (f(x), f(x + 12), f(x)), "none", "#7bf0c8", 5, 'stroke-linecap="round" stroke-linejoin="round"'))
for x in (30, 270):
    body.append(circle(x, 33, 6, "#7bf0c8", NAVY, 3))
    body.append(circle(x - 2, 31, 1.8, "#ffffff"))
write("terrain/start_pad.svg", 300, 60, "\n".join(body))
