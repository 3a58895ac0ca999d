from svg import *
import math

UO = 8  # outline on UI art
ORANGE, ORANGE_HI, ORANGE_SH = "#ff9f43", "#ffc46b", "#d9772a"
CREAM, CREAM_SH = "#fff4e0", "#f2d9b5"
CORAL, CORAL_SH = "#ff7a5c", "#e0563f"

# button_round: a raised disc
body = [circle(100, 96, 92, NAVY), circle(100, 104, 92, NAVY),
        circle(100, 104, 88, ORANGE_SH), circle(100, 96, 88, ORANGE),
        path("M34 78A68 68 0 0 1 150 40", "none", ORANGE_HI, 14, 'stroke-linecap="round"'),
        circle(160, 60, 7, "#ffffff", extra='opacity="0.7"')]
write("ui/button_round.svg", 200, 200, "\n".join(body))

def wide(pressed):
    face_y = 14 if pressed else 6
    face = "#f08a30" if pressed else ORANGE
    out = [rect(2, 2, 476, 132, NAVY, rx=40),
           rect(6, 14, 468, 116, ORANGE_SH, rx=36),
           rect(6, face_y, 468, 116, face, rx=36)]
    if not pressed:
        out.append(rect(36, face_y + 14, 340, 14, ORANGE_HI, rx=7))
        out.append(circle(408, face_y + 21, 7, "#ffffff", extra='opacity="0.7"'))
    else:
        out.append(rect(6, face_y, 468, 10, "#c86a22", rx=5, extra='opacity="0.5"'))
    return "\n".join(out)
write("ui/button_wide.svg", 480, 140, wide(False))
write("ui/button_wide_pressed.svg", 480, 140, wide(True))

def panel(W, H, header):
    out = [rect(10, 22, W - 20, H - 26, NAVY, rx=48, extra='opacity="0.3"'),
           rect(5, 5, W - 10, H - 22, CREAM, NAVY, 10, rx=44),
           rect(10, 10, W - 20, header, CORAL, rx=38),
           rect(10, 50, W - 20, header - 40, CORAL),
           rect(10, header - 2, W - 20, 8, CORAL_SH),
           line(10, header + 6, W - 10, header + 6, NAVY, 6, cap="butt"),
           rect(30, 22, W - 60, 12, "#ffffff", rx=6, extra='opacity="0.35"'),
           rect(30, header + 28, W - 60, H - header - 78, "none", CREAM_SH, 6, rx=24),
           rect(5, 5, W - 10, H - 22, "none", NAVY, 10, rx=44)]
    for x in (40, W - 40):
        out.append(circle(x, header / 2 + 8, 9, CORAL_SH, NAVY, 4))
    return "\n".join(out)
write("ui/panel_dialog.svg", 1000, 640, panel(1000, 640, 116))
write("ui/panel_small.svg", 640, 420, panel(640, 420, 96))

# status_bar: translucent strip across the top
defs = lin("sb", [("0", NAVY, "0.78"), ("1", NAVY, "0.5")])
body = [rect(0, 0, 1920, 132, "url(#sb)"), rect(0, 132, 1920, 8, "#ffffff", extra='opacity="0.3"')]
write("ui/status_bar.svg", 1920, 140, "\n".join(body), defs)

# hp bar: the fill sits at (10, 8) inside the frame
body = [rect(3, 3, 414, 46, CREAM, NAVY, 5, rx=23),
        rect(10, 8, 400, 36, "#4b3f6b", rx=12),
        rect(10, 8, 400, 7, "#3a2f57", rx=3.5)]
write("ui/hp_bar_frame.svg", 420, 52, "\n".join(body))
defs = lin("hp", [("0", "#ff9a7e"), ("0.5", "#ff5a4e"), ("1", "#d93d3a")])
body = [rect(0, 0, 400, 36, "url(#hp)", rx=12), rect(8, 5, 384, 7, "#ffffff", rx=3.5, extra='opacity="0.45"')]
write("ui/hp_bar_fill.svg", 400, 36, "\n".join(body), defs)

# attack_button: the fire button, a red disc with a target and a pellet
RED, RED_HI, RED_SH = "#ff5a4e", "#ff8c7a", "#c9392f"
body = [circle(110, 106, 102, NAVY), circle(110, 114, 102, NAVY),
        circle(110, 114, 98, RED_SH), circle(110, 106, 98, RED),
        path("M36 86A76 76 0 0 1 164 44", "none", RED_HI, 14, 'stroke-linecap="round"'),
        circle(110, 106, 54, "none", NAVY, 18), circle(110, 106, 54, "none", "#ffffff", 8),
        path("M110 34V62M110 150V178M38 106H66M154 106H182", "none", NAVY, 18, 'stroke-linecap="round"'),
        path("M110 34V62M110 150V178M38 106H66M154 106H182", "none", "#ffffff", 8, 'stroke-linecap="round"'),
        circle(110, 106, 20, "#ffd23f", NAVY, 6), circle(104, 100, 6, "#ffffff", extra='opacity="0.9"')]
write("ui/attack_button.svg", 220, 220, "\n".join(body))

# lock: padlock overlay for locked characters
GOLD, GOLD_HI, GOLD_SH = "#ffc233", "#ffe08a", "#e09a18"
STEEL, STEEL_HI = "#b8c4d8", "#e8eef8"
body = [path("M46 78V54A34 34 0 0 1 114 54V78", "none", NAVY, 26, 'stroke-linecap="round"'),
        path("M46 78V54A34 34 0 0 1 114 54V78", "none", STEEL, 12, 'stroke-linecap="round"'),
        path("M52 52A28 28 0 0 1 80 26", "none", STEEL_HI, 4, 'stroke-linecap="round"'),
        rect(22, 70, 116, 82, GOLD, rx=18),
        rect(22, 126, 116, 26, GOLD_SH, rx=14),
        rect(34, 80, 92, 10, GOLD_HI, rx=5),
        rect(22, 70, 116, 82, "none", NAVY, UO, rx=18),
        circle(80, 106, 12, NAVY), path("M74 110L86 110L90 134L70 134Z", NAVY, NAVY, 2, RJ)]
write("ui/lock.svg", 160, 160, "\n".join(body))

write("ui/shade.svg", 16, 16, rect(0, 0, 16, 16, "#000000"))
write("ui/white.svg", 16, 16, rect(0, 0, 16, 16, "#ffffff"))

# logo: a rope arcs over a skyline; the ribbon in the middle carries the engine-drawn title
import re
defs = (lin("rib", [("0", "#ff8a6a"), ("1", "#ff5a4e")]) +
        lin("city", [("0", "#6a5cb8"), ("1", "#43398a")]) +
        rad("glow", [("0", "#fff1a8", "0.95"), ("0.6", "#ffcf6a", "0.5"), ("1", "#ffb74a", "0")], cx="600", cy="150", r="330", user=True))
city = ("M80 350V268H130V240H176V276H214V214H262V252H300V196H344V242H380V226H420V260H460V232H500V254H540V220H580V250"
        "H620V224H660V256H700V230H740V262H780V226H820V242H856V196H900V252H938V214H986V276H1024V240H1070V268H1120V350Z")
body = [ellipse(600, 150, 330, 120, "url(#glow)"),
        circle(600, 140, 76, "#fff1a8", "#ffd25c", 6),
        path(city, "url(#city)", NAVY, 8, RJ)]
wins = []
for (x, y) in [(100, 286), (146, 256), (190, 292), (230, 232), (276, 268), (316, 214), (356, 262), (396, 244),
               (434, 278), (474, 250), (516, 272), (556, 240), (636, 244), (676, 274), (716, 250), (756, 280),
               (796, 246), (870, 214), (914, 268), (956, 232), (1002, 292), (1040, 256), (1086, 286)]:
    wins.append("M%d %dh14v18h-14Z" % (x, y))
body.append(path("".join(wins), "#ffe08a"))
body.append(rect(60, 336, 1080, 20, NAVY, rx=10))
rope = "M120 150C250 -4 950 -4 1085 122"
body += [path(rope, "none", NAVY, 24, 'stroke-linecap="round"'),
         path(rope, "none", "#f2c46d", 12, 'stroke-linecap="round"'),
         path("M200 92C330 36 480 30 600 30", "none", "#ffe3a3", 4, 'stroke-linecap="round"')]
hook = "M120 150L120 196M120 186C96 186 86 168 92 152M120 186C144 186 154 168 148 152"
body += [path(hook, "none", NAVY, 16, 'stroke-linecap="round"'),
         path(hook, "none", STEEL, 7, 'stroke-linecap="round"'),
         circle(120, 150, 14, STEEL, NAVY, 7)]
body += [path("M180 156L250 156L250 262L180 262L206 209Z", CORAL_SH, NAVY, 8, RJ),
         path("M1020 156L950 156L950 262L1020 262L994 209Z", CORAL_SH, NAVY, 8, RJ),
         rect(224, 134, 752, 118, "url(#rib)", NAVY, 10, rx=26),
         rect(250, 148, 700, 12, "#ffffff", rx=6, extra='opacity="0.35"')]
# the son, mid-swing at the rope end (his grip lands on the rope's end)
son = open("/work/main/assets/sprites/characters/son_fly.svg").read()
son = son[son.index(">") + 1: son.rindex("</svg>")].strip()
k = 1.6
body.append(g(son, "translate(%s %s) scale(%s)" % (f(1085 - 68 * k), f(122 - 39 * k), f(k))))
body.append(path("M1150 70l8 -18l8 18l18 8l-18 8l-8 18l-8 -18l-18 -8Z", "#fff1a8", NAVY, 4, RJ))
body.append(path("M40 110l6 -13l6 13l13 6l-13 6l-6 13l-6 -13l-13 -6Z", "#fff1a8", NAVY, 4, RJ))
write("ui/logo.svg", 1200, 360, "\n".join(body), defs)
